/*
 * The constructor subscribes the alert to kApplicationWillOpenURLNotification, and closeAlertView
 * answers it by dismissing with the cancel index. showWithCompletion makes the alert its own
 * delegate, so alertViewWillDismissWithButtonIndex receives the dismissal and hands the index to
 * the stored block.
 */
#include "Classes/shell/ZarnAlertView.h"

namespace zarn {

ZarnAlertView::ZarnAlertView(std::string title, std::string message, std::weak_ptr<ui::AlertViewDelegate> delegate,
                             std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ui::AlertView(std::move(title), std::move(message), std::move(delegate), std::move(cancelButtonTitle),
                    std::move(otherButtonTitles)) {
  willOpenURLObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      kApplicationWillOpenURLNotification, [this](const ns::Notification& n) { closeAlertView(n); });
}

void ZarnAlertView::showWithCompletion(CompletionBlock completion) {
  // shared_from_this yields a View-typed pointer, so it is cast back to reach the delegate base.
  // This replaces any delegate given at construction.
  setDelegate(std::static_pointer_cast<ZarnAlertView>(shared_from_this()));
  // The block is stored before show() so that any dismissal finds it in place.
  completionBlock_ = std::move(completion);
  show();
}

void ZarnAlertView::alertViewWillDismissWithButtonIndex(ui::AlertView&, int buttonIndex) {
  // Alerts shown with plain show() have no block, and their dismissal does nothing here.
  if (!completionBlock_) return;
  // Released before it runs, so that it runs once even when it shows the alert again.
  auto block = std::move(completionBlock_);
  // A moved-from std::function is valid but unspecified; assigning nullptr guarantees
  // holdsCompletionBlock() reports false.
  completionBlock_ = nullptr;
  block(buttonIndex);
}

void ZarnAlertView::closeAlertView(const ns::Notification&) {
  dismissWithClickedButtonIndex(cancelButtonIndex(), false);
}

}  // namespace zarn
