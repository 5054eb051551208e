/*
 * Declares the self-closing action sheet. The constructor and create take the same arguments with
 * the same defaults, so only a title is required. create returns the sheet under shared ownership,
 * and the constructor registers the notification observer whose token the sheet keeps.
 */
#pragma once
// An action sheet that closes itself (with its cancel button's index, without animation) when a
// link is about to be opened (kApplicationWillOpenURLNotification).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"

namespace zarn {

class ZarnActionSheet : public ui::ActionSheet {
public:
  // The defaults are no delegate, no cancel or destructive title, and no other buttons.
  ZarnActionSheet(std::string title, std::weak_ptr<ui::ActionSheetDelegate> delegate = {},
                  std::optional<std::string> cancelButtonTitle = std::nullopt,
                  std::optional<std::string> destructiveButtonTitle = std::nullopt,
                  std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<ZarnActionSheet> create(std::string title,
                                                 std::weak_ptr<ui::ActionSheetDelegate> delegate = {},
                                                 std::optional<std::string> cancelButtonTitle = std::nullopt,
                                                 std::optional<std::string> destructiveButtonTitle = std::nullopt,
                                                 std::vector<std::string> otherButtonTitles = {}) {
    // make_shared gives the sheet shared ownership from the start, as create's callers expect.
    return std::make_shared<ZarnActionSheet>(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                                             std::move(destructiveButtonTitle), std::move(otherButtonTitles));
  }

  // Public so that the observer's lambda can reach it; calling it directly closes the sheet in the
  // same way.
  void closeActionSheet(const ns::Notification& notification);

private:
  // Holds the token returned by addObserver in the constructor.
  ns::ObserverToken willOpenURLObserver_;
};

}  // namespace zarn
