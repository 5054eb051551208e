#include "platform/vendor/facebook/Dialogs.h"

#include <cstdlib>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Singleton.h"
#include "platform/system/AccountStore.h"
#include "platform/system/Reachability.h"
#include "platform/ui/ComposeForm.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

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

std::string IntegratedShareDialog::text() const { return textField_ ? textField_->text() : initialText_; }

void IntegratedShareDialog::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(ui::Color::whiteColor());
  auto item = std::make_shared<ui::NavigationItem>("Facebook");
  item->setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonSystemItem::Cancel, this, ns::bindWeak(ns::weakFrom(this), &IntegratedShareDialog::cancelPressed)));
  item->setRightBarButtonItem(
      ui::BarButtonItem::withTitle(kPostTitle, ui::BarButtonItemStyle::Done, this,
                                   ns::bindWeak(ns::weakFrom(this), &IntegratedShareDialog::postPressed)));
  double y = ui::compose::addBar(root, item)->frame().maxY();
  if (url_) {
    ui::compose::addLabelledText(root, y, "Link:", url_->absoluteString());
    y += ui::compose::kRowHeight;
  }
  textField_ = ui::compose::addBody(root, y, "Facebook Post", initialText_);
}

void IntegratedShareDialog::postPressed() {
  if (!sys::Reachability::reachabilityForInternetConnection()->isReachable()) {
    return finish(NativeDialogResult::Error,
                  Error::requestFailed("The post could not be sent: the device is not connected to the internet."));
  }
  finish(NativeDialogResult::Succeeded, std::nullopt);
}

void IntegratedShareDialog::cancelPressed() { finish(NativeDialogResult::Cancelled, std::nullopt); }

void IntegratedShareDialog::finish(NativeDialogResult result, std::optional<Error> error) {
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
  // A controller that already presents a screen (the root under the player) cannot present
  // another: the sheet comes up over the front-most screen it leads to.
  auto over = controller;
  while (over->presentedViewController()) over = over->presentedViewController();
  over->presentViewController(dialog, true);
  return true;
}

std::shared_ptr<IntegratedShareDialog> Dialogs::shownDialogForTesting() { return shownDialog().get().lock(); }

}  // namespace facebook
