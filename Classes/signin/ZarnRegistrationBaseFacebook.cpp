// The Facebook sign-in the landing screen and the login form share.
#include <memory>

#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/FacebookSignInDecision.h"
#include "Classes/signin/ZarnAccountExistsViewController.h"
#include "Classes/signin/ZarnCreatePasswordViewController.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"

namespace {

// The Facebook ID and e-mail address of the connected user, either of which may be absent.
struct FacebookIdentity {
  std::optional<std::string> facebookID;
  std::optional<std::string> emailAddress;
};

// With no Facebook user in the session, both fields come back empty.
FacebookIdentity currentFacebookIdentity() {
  const auto user = ZMSession::sharedInstance().facebookUserInfo();
  if (!user) return {};
  return {user->facebookID, user->emailAddress};
}

}  // namespace

// The tag is set before the alert is shown, so a handler can tell this alert apart from others.
void ZarnRegistrationBaseViewController::showErrorAlert(const std::string& message, int tag) {
  auto alert = ui::AlertView::create(ns::localizedString("registration_field_check_error_title"), message, {},
                                     ns::localizedString("alert_button_ok"));
  alert->setTag(tag);
  alert->show();
}

// Works in two steps: it connects to Facebook, then authenticates with the service. Both callbacks
// hold the screen weakly, so a screen closed in the meantime drops the result. The caller shows
// the loading indicator first.
void ZarnRegistrationBaseViewController::continueFacebookSignIn() {
  auto weak = ns::weakFrom(this);
  ZMSession::sharedInstance().connectToFacebook([weak](bool, int status) {
    auto self = weak.lock();
    if (!self) return;
    // A failed connection only takes down the indicator and shows no alert.
    if (status == ZMSession::kLinkStatusFacebookConnectionFailed) {
      self->dismissLoadingIndicator();
      return;
    }
    // Only a successful connection goes on to authentication.
    if (status != ZMSession::kLinkStatusSuccess) return;
    // The identity is read now and captured, because the account-exists screen below is built from
    // this address.
    const FacebookIdentity identity = currentFacebookIdentity();
    ns::logf(ns::LogLevel::Debug, "facebook email: {}", identity.emailAddress.value_or(""));
    ZMSession::sharedInstance().authenticationFromFacebookWithCompletion(
        [weak, identity](bool success, const ns::Value& result, const std::optional<zarn::Error>& error) {
          auto self = weak.lock();
          if (!self) return;
          self->dismissLoadingIndicator();
          // Empty when there is no error or when the error carries no description.
          const std::string description = error ? error->localizedDescription().value_or("") : "";
          if (success) {
            // Read again after success so the session stores the signed-in account, and the legacy
            // flag is cleared before the flow is left.
            const FacebookIdentity signedIn = currentFacebookIdentity();
            ZMSession::sharedInstance().setFacebookAccount(signedIn.facebookID, signedIn.emailAddress);
            ZMSession::sharedInstance().setIsCurrentUserLegacyFBUser(false);
            self->leaveSignInFlow();
            return;
          }
          // A result that is not an object gives no flags, so the generic alert shows with
          // whatever description there is.
          if (!result.is_object()) {
            ns::log(ns::LogLevel::Info, result.is_null() ? "no result section" : "result is not a dictionary");
            self->showErrorAlert(description);
            return;
          }
          const auto flags = zarn::FbSignInFlags::fromResult(result);
          ns::logf(ns::LogLevel::Debug, "found_email: {} valid_facebook_token: {} is_legacy: {} user: {}",
                   flags.foundEmail, flags.validFacebookToken, flags.isLegacy, flags.hasUser);
          // Both pushed screens go on through pushContinuingFlow, so they keep the way the flow
          // was entered.
          switch (flags.next()) {
            case zarn::FbSignInNext::CreatePassword: {
              self->pushContinuingFlow(ZarnCreatePasswordViewController::create());
              break;
            }
            case zarn::FbSignInNext::AccountExists: {
              auto screen = ZarnAccountExistsViewController::initWithEmail(identity.emailAddress);
              screen->setNeedsLinkFBAccount(true);
              self->pushContinuingFlow(screen);
              break;
            }
            case zarn::FbSignInNext::Alert:
              // An alert appears only when the error has a description; otherwise the screen stays
              // as it is, with no message.
              if (error && error->localizedDescription()) self->showErrorAlert(*error->localizedDescription());
              break;
          }
        });
  });
}
