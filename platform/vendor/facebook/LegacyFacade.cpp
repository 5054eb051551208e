/*
 * Opens feed dialogs for the facade and keeps the one on show, tells whether the held token is
 * still valid, and recognizes the application's own return links. dialog() wraps the delegate in
 * the Ending that the FeedDialog calls when it ends. The delegate then hears either the return
 * link or that the dialog did not complete.
 */
#include "platform/vendor/facebook/LegacyFacade.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/vendor/facebook/FeedDialog.h"

namespace facebook {

void LegacyFacade::dialog(std::string action, ns::Value params, std::weak_ptr<DialogDelegate> delegate) {
  // The field is cleared before abandon() runs, so the replaced dialog is no longer the one on
  // show while it ends.
  if (const auto previous = std::exchange(dialogOnShow_, nullptr)) previous->abandon();
  auto ending = [delegate = std::move(delegate)](const std::optional<std::string>& returnLink) {
    const auto heard = delegate.lock();
    // The delegate is held weakly: once it is gone, the ending is dropped without a call.
    if (!heard) return;
    if (returnLink) {
      heard->dialogCompleteWithUrl(*returnLink);
    } else {
      heard->dialogDidNotComplete();
    }
  };
  auto shown = std::make_shared<FeedDialog>(std::move(action), std::move(params), accessToken_, std::move(ending));
  if (!shown->show()) {
    ns::log(ns::LogLevel::Warning, "facebook: no screen to show the dialog over");
    // The dialog is ended so that its delegate hears it did not complete. It is never stored.
    shown->abandon();
    return;
  }
  dialogOnShow_ = std::move(shown);
}

std::optional<LegacyFacade::OpenDialog> LegacyFacade::openDialog() const {
  // A dialog still kept here but no longer presented, for example after Share or Cancel closed it,
  // counts as not on show.
  if (!dialogOnShow_ || !dialogOnShow_->presentingViewController()) return std::nullopt;
  return OpenDialog{dialogOnShow_->action(), dialogOnShow_->params()};
}

bool LegacyFacade::isSessionValid() const {
  // Without an expiry date, the session is invalid even when a token is held.
  return !accessToken_.empty() && expirationDate_ && *expirationDate_ > ns::Clock::current().now();
}

bool LegacyFacade::handleOpenURL(const std::string& url) const {
  const auto parsed = ns::URL::parse(url);
  if (!parsed || appId_.empty()) return false;
  const std::string prefix = "fb" + appId_;
  const std::string& scheme = parsed->scheme();
  if (!scheme.starts_with(prefix)) return false;
  // Only letters may follow "fb<app id>", so "fb123free" passes while "fb1234" fails for app id
  // 123.
  return std::all_of(scheme.begin() + static_cast<std::ptrdiff_t>(prefix.size()), scheme.end(),
                     [](unsigned char c) { return std::isalpha(c) != 0; });
}

}  // namespace facebook
