#include "platform/vendor/facebook/Dialogs.h"

#include <cstdlib>

#include "platform/foundation/Singleton.h"
#include "platform/system/AccountStore.h"
#include "platform/ui/Device.h"

namespace facebook {

namespace {

ns::ProcessHook<std::weak_ptr<IntegratedShareDialog>>& shownDialog() {
  static ns::ProcessHook<std::weak_ptr<IntegratedShareDialog>> hook;
  return hook;
}

bool systemOffersFacebookSheet() {
  const double version = std::strtod(ui::Device::currentDevice().systemVersion().c_str(), nullptr);
  return version >= 6.0 && sys::AccountStore::deviceHoldsAccountOfType(sys::kAccountTypeFacebook);
}

}  // namespace

void IntegratedShareDialog::finishForTesting(NativeDialogResult result, std::optional<Error> error) {
  if (!handler_) return;
  auto handler = std::move(handler_);
  handler_ = nullptr;
  auto finish = [handler = std::move(handler), result, error = std::move(error)] { handler(result, error); };
  if (presentingViewController()) {
    dismissViewControllerAnimated(true, std::move(finish));
  } else {
    finish();
  }
}

bool Dialogs::presentOSIntegratedShareDialogModallyFrom(const std::shared_ptr<ui::ViewController>& controller,
                                                        const std::string& initialText,
                                                        std::shared_ptr<ui::Image> image,
                                                        const std::optional<ns::URL>& url,
                                                        IntegratedShareDialog::Handler handler) {
  if (!controller || !systemOffersFacebookSheet()) return false;
  auto dialog = std::make_shared<IntegratedShareDialog>(initialText, std::move(image), url, std::move(handler));
  shownDialog().set(dialog);
  controller->presentViewController(dialog, true);
  return true;
}

std::shared_ptr<IntegratedShareDialog> Dialogs::shownDialogForTesting() { return shownDialog().get().lock(); }

}  // namespace facebook
