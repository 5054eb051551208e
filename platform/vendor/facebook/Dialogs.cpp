/*
 * Wraps the system Facebook composer so its handler reports in the client's result terms. The
 * composer is presented over the front-most screen the given controller leads to. The last shown
 * dialog is held weakly in a process hook, so tests can read it back only while something else
 * keeps it alive.
 */
#include "platform/vendor/facebook/Dialogs.h"

#include "platform/foundation/Singleton.h"

namespace facebook {

namespace {

ns::ProcessHook<std::weak_ptr<IntegratedShareDialog>>& shownDialog() {
  static ns::ProcessHook<std::weak_ptr<IntegratedShareDialog>> hook;
  return hook;
}

}  // namespace

IntegratedShareDialog::IntegratedShareDialog(std::string initialText, std::shared_ptr<ui::Image> image,
                                             std::optional<ns::URL> url, Handler handler) {
  setInitialText(std::move(initialText));
  setImage(std::move(image));
  setURL(std::move(url));
  // Done maps to Succeeded and any other result to Cancelled. Error is never reported, and a null
  // handler is simply skipped.
  setCompletionHandler([handler = std::move(handler)](ui::FacebookComposeResult result) {
    if (!handler) return;
    handler(result == ui::FacebookComposeResult::Done ? NativeDialogResult::Succeeded : NativeDialogResult::Cancelled,
            std::nullopt);
  });
}

bool Dialogs::presentOSIntegratedShareDialogModallyFrom(const std::shared_ptr<ui::ViewController>& controller,
                                                        const std::string& initialText,
                                                        std::shared_ptr<ui::Image> image,
                                                        const std::optional<ns::URL>& url,
                                                        IntegratedShareDialog::Handler handler) {
  // Returns false with nothing created when there is no controller or the composer is unavailable.
  if (!controller || !ui::FacebookComposeViewController::isAvailable()) return false;
  auto dialog = std::make_shared<IntegratedShareDialog>(initialText, std::move(image), url, std::move(handler));
  // Stored weakly, so this record never keeps the dialog alive.
  shownDialog().set(dialog);
  // A controller that already presents a screen (the root under the player) cannot present
  // another: the sheet comes up over the front-most screen it leads to.
  auto over = controller;
  while (over->presentedViewController()) over = over->presentedViewController();
  over->presentViewController(dialog, true);
  return true;
}

std::shared_ptr<IntegratedShareDialog> Dialogs::shownDialogForTesting() { return shownDialog().get().lock(); }

}  // namespace facebook
