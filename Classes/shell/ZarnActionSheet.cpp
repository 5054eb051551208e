/*
 * The constructor passes every argument on to ui::ActionSheet and then subscribes the new sheet on
 * the default notification centre. Each posting calls closeActionSheet.
 */
#include "Classes/shell/ZarnActionSheet.h"

#include "Classes/shell/ZarnAlertView.h"

namespace zarn {

ZarnActionSheet::ZarnActionSheet(std::string title, std::weak_ptr<ui::ActionSheetDelegate> delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::optional<std::string> destructiveButtonTitle,
                                 std::vector<std::string> otherButtonTitles)
    : ui::ActionSheet(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                      std::move(destructiveButtonTitle), std::move(otherButtonTitles)) {
  // The returned token is kept as a member for as long as the sheet exists.
  willOpenURLObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      kApplicationWillOpenURLNotification, [this](const ns::Notification& n) { closeActionSheet(n); });
}

void ZarnActionSheet::closeActionSheet(const ns::Notification&) {
  // The notification's contents are never read, so every posting closes the sheet in the same way.
  dismissWithClickedButtonIndex(cancelButtonIndex(), false);
}

}  // namespace zarn
