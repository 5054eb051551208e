#pragma once
// An alert that reports the chosen button to a completion block, and closes itself (with its cancel
// button's index, without animation) when a link is about to be opened.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"

namespace zarn {

// Posted by the player when it quits for a link and when its content ends: open self-closing
// alerts and action sheets close.
inline constexpr std::string_view kApplicationWillOpenURLNotification = "kApplicationWillOpenURLNotification";

class ZarnAlertView : public ui::AlertView, public ui::AlertViewDelegate {
public:
  using CompletionBlock = std::function<void(int buttonIndex)>;

  ZarnAlertView(std::string title, std::string message, std::weak_ptr<ui::AlertViewDelegate> delegate = {},
                std::optional<std::string> cancelButtonTitle = std::nullopt,
                std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<ZarnAlertView> create(std::string title, std::string message,
                                               std::weak_ptr<ui::AlertViewDelegate> delegate = {},
                                               std::optional<std::string> cancelButtonTitle = std::nullopt,
                                               std::vector<std::string> otherButtonTitles = {}) {
    return std::make_shared<ZarnAlertView>(std::move(title), std::move(message), std::move(delegate),
                                           std::move(cancelButtonTitle), std::move(otherButtonTitles));
  }

  // Becomes its own delegate, keeps the block and shows the alert. The block runs once, with the
  // index of the button that dismisses the alert.
  void showWithCompletion(CompletionBlock completion);
  bool holdsCompletionBlock() const { return static_cast<bool>(completionBlock_); }

  void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) override;
  // The answer to kApplicationWillOpenURLNotification.
  void closeAlertView(const ns::Notification& notification);

private:
  CompletionBlock completionBlock_;
  ns::ObserverToken willOpenURLObserver_;
};

}  // namespace zarn
