/*
 * Ties each share dialog to the shared Share object. open hands the dialog to dialogOpened, which
 * gives it a one-shot ending_ callback, dismisses any dialog it replaces and presents the new one.
 * The dialog's buttons close it and run that callback into dialogEnded, which forwards the outcome
 * to the delegate on the main queue. onShow_ is the Share object's only strong hold on a dialog.
 */
#include "platform/vendor/googleplus/Share.h"

#include <utility>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/ComposeForm.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

namespace googleplus {

void ShareDialog::open() {
  // shared_from_this yields the base controller pointer, hence the cast; the dialog must already
  // be held by a shared_ptr, as shareDialog gives it.
  Share::sharedInstance().dialogOpened(std::static_pointer_cast<ShareDialog>(shared_from_this()));
}

void ShareDialog::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(ui::Color::whiteColor());
  auto item = std::make_shared<ui::NavigationItem>("Google+");
  item->setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonSystemItem::Cancel, this, ns::bindWeak(ns::weakFrom(this), &ShareDialog::cancelPressed)));
  item->setRightBarButtonItem(ui::BarButtonItem::withTitle(
      kShareTitle, ui::BarButtonItemStyle::Done, this, ns::bindWeak(ns::weakFrom(this), &ShareDialog::sharePressed)));
  // The form starts under the bar: the link sits in row 0 and the body one kRowHeight below it.
  auto& form = *ui::compose::addForm(root, ui::compose::addBar(root, item)->frame().maxY());
  ui::compose::addLabelledText(form, 0, "Link:", urlToShare_);
  text_ = ui::compose::addBody(form, ui::compose::kRowHeight, "Google+ Post", "");
  text_->setPlaceholder("Share what's new...");
}

void ShareDialog::sharePressed() {
  // No ending means the dialog already ended, was replaced or never opened, so the press does
  // nothing.
  if (!ending_) return;
  // The post cannot reach Google: the dialog says so, and what the person wrote stays.
  if (!ui::compose::canSendOrTell(*this, "Google+",
                                  "The post could not be shared: the Internet connection appears to be "
                                  "offline.")) {
    return;
  }
  end(true);
}

void ShareDialog::cancelPressed() { end(false); }

void ShareDialog::end(bool shared) {
  if (!ending_) return;
  // Moving ending_ out makes a second end stop at the guard, so the Share object hears at most
  // once per dialog.
  ui::compose::closeThen(*this, [ending = std::move(ending_), shared]() mutable { ending.run(shared); });
}

Share& Share::sharedInstance() {
  static ns::SingletonHolder<Share> holder;
  return holder.get();
}

std::optional<std::string> Share::openDialogURL() const {
  if (!onShow_) return std::nullopt;
  return onShow_->urlToShare();
}

void Share::dialogOpened(const std::shared_ptr<ShareDialog>& dialog) {
  // Counts every open, including ones that find nothing to show over.
  ++dialogsOpened_;
  if (const auto previous = std::exchange(onShow_, nullptr)) {
    previous->ending_.reset();  // replaced: it does not share
    if (previous->presentingViewController()) previous->dismissViewControllerAnimated(false);
  }
  dialog->ending_ = [](bool shared) { Share::sharedInstance().dialogEnded(shared); };
  const auto over = ui::compose::frontMostController();
  if (over) over->presentViewController(dialog, true);
  // Checked after the attempt, so both a missing front-most screen and a refused presentation land
  // here. The dialog loses its callback, the delegate hears false, and onShow_ stays empty.
  if (!dialog->presentingViewController()) {
    dialog->ending_.reset();
    ns::log(ns::LogLevel::Warning, "Google+ share: no screen to show the dialog over");
    ns::dispatchMain(ns::bindWeak(delegate_, &ShareDelegate::finishedSharing, false));
    return;
  }
  onShow_ = dialog;
}

void Share::dialogEnded(bool shared) {
  onShow_.reset();
  ns::dispatchMain(ns::bindWeak(delegate_, &ShareDelegate::finishedSharing, shared));
}

}  // namespace googleplus
