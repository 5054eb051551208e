/*
 * Gives the Facebook connection its operations. Opening a session, silent connection, credential
 * renewal and both token exchanges fail at once, through completeNotAvailable or a log line.
 * disconnect and the stored settings still work. disconnect clears the held profile and access
 * token, tells the delegate if it still exists, and then posts kFacebookLoggedOutNotification. The
 * stored Facebook user dictionary and the social-sharing switch are read from and written to the
 * standard user defaults.
 */
#include "Classes/core/ZMFacebookConnection.h"

#include <utility>

#include "Classes/core/ProviderAvailability.h"
#include "Classes/core/ZMFacebookUser.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

void ZMFacebookConnection::connectWithCompletionBlock(Block, Block failureBlock, Block,
                                                      const std::optional<std::string>&) {
  // Only the failure block runs, and it runs without the error; the completion and cancellation
  // blocks are dropped.
  zarn::completeNotAvailable("ZMFacebookConnection connect",
                             [failureBlock = std::move(failureBlock)](const zarn::Error&) {
                               if (failureBlock) failureBlock();
                             });
}

bool ZMFacebookConnection::attemptSilentFacebookConnection() {
  ns::logf("***ZMFacebookConnection attemptSilentFacebookConnection is not available in this version.");
  return false;
}

void ZMFacebookConnection::disconnect() {
  userInfo_.reset();
  facebookAccessToken_ = ns::Secret();
  // The delegate is held weakly, so a released delegate is skipped and the notification is still
  // posted.
  if (auto delegate = delegate_.lock()) delegate->facebookConnectionDidDisconnectFromFacebook();
  ns::NotificationCenter::defaultCenter().post(kFacebookLoggedOutNotification);
}

void ZMFacebookConnection::renewFacebookCredentials() {
  ns::logf("***ZMFacebookConnection renewFacebookCredentials is not available in this version.");
}

void ZMFacebookConnection::authenticationFromFacebookWithCompletion(AuthenticationCompletion completion) {
  zarn::completeNotAvailable("ZMFacebookConnection authenticationFromFacebook",
                             [completion = std::move(completion)](const zarn::Error& error) {
                               // Failure carries a null result value alongside the error.
                               if (completion) completion(false, ns::Value(), error);
                             });
}

void ZMFacebookConnection::loginFromFacebookWithCompletion(LoginCompletion completion) {
  zarn::completeNotAvailable("ZMFacebookConnection loginFromFacebook",
                             [completion = std::move(completion)](const zarn::Error& error) {
                               if (completion) completion(false, error);
                             });
}

bool ZMFacebookConnection::isConnected() const { return false; }

ns::Value ZMFacebookConnection::facebookUserInfo() const {
  return ns::UserDefaults::standard().dictionaryForKey(kFBUserInfoKey);
}

bool ZMFacebookConnection::isSocialEnabled() const {
  auto& defaults = ns::UserDefaults::standard();
  // A missing key counts as enabled; only a stored false turns sharing off.
  return !defaults.hasKey(kSocialEnabledKey) || defaults.boolForKey(kSocialEnabledKey);
}

void ZMFacebookConnection::setIsSocialEnabled(bool enabled) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setBool(enabled, kSocialEnabledKey);
  defaults.synchronize();
}
