/*
 * Signs in to Last.fm with a mobile-session call and keeps the pending call's id and completion
 * block until the reply either stores the credentials or reports a failure. loginWithUsername
 * replaces any sign-in in flight, and loginCallback drops replies of every call but the current
 * one. completeLogin is the single exit that clears the temporary credentials and runs the block
 * once. The stored credentials live in user defaults and the keychain; the constructor loads them,
 * saveLastFMCredential writes them and clearLoginHistory removes them.
 */
#include "Classes/session/ZMLastFMSession.h"

#include <utility>

#include "Classes/api/ZMError.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Keychain.h"

namespace {

constexpr std::string_view kMobileSessionMethod = "auth.getMobileSession";

// Keychain entries use this as their service and the user name as their account.
std::string keychainService() { return ns::Bundle::mainBundle().bundleIdentifier(); }

// Given to a replaced sign-in's block, so its caller can tell a replacement from a refusal.
zarn::Error supersededError() {
  return ZMError::errorWithCode(kLastFMLoginSupersededCode, "The Last.fm sign-in was replaced by a newer one.");
}

// A call that got no reply is reported with the null-result code and the transport's description.
zarn::Error transportError(const ns::URLError& error) {
  return ZMError::errorWithCode(ZMError::kApiRequestNullResultCode, error.description);
}

}  // namespace

ZMLastFMSession::ZMLastFMSession() : client_(std::make_unique<lastfm::WebServiceClient>()) { loadLastFMCredential(); }

ZMLastFMSession& ZMLastFMSession::sharedInstance() {
  static ns::SingletonHolder<ZMLastFMSession> holder;
  return holder.get();
}

void ZMLastFMSession::loginWithUsername(const std::string& username, const ns::Secret& password,
                                        LoginCompletion completion) {
  NS_ASSERT_MAIN_THREAD();
  // The replaced block is held aside and runs only at the end, once the new call and block are
  // stored, so its code sees the new sign-in already pending.
  LoginCompletion superseded;
  if (loginCall_) {
    // Cancelling is not the only guard: loginCallback also ignores any reply whose call id is no
    // longer the current one.
    client_->cancel(*loginCall_);
    superseded = std::move(loginCompletionBlock_);
  }

  // The password is used here only to derive the token that is sent.
  const std::string token = lastfm::WebServiceClient::authToken(username, password.reveal());
  lastfm::Parameters parameters{
      {"username", username}, {"authToken", token}, {"api_key", lastfm::apiKeyFromSettings()}};
  loginCompletionBlock_ = std::move(completion);
  loginCall_ = client_->performMethod(
      kMobileSessionMethod, std::move(parameters), true, "POST",
      // The client is ours and never calls back once it is gone, so `this` outlives the call.
      [this](lastfm::CallId call, const lastfm::CallReply& reply) { loginCallback(call, reply); });
  // These are held until the reply; only a granted session copies them into the stored
  // credentials, and completeLogin clears them on every outcome.
  tmpUsername_ = username;
  tmpPassword_ = password;

  if (superseded) superseded(false, supersededError());
}

void ZMLastFMSession::loginCallback(lastfm::CallId call, const lastfm::CallReply& reply) {
  NS_ASSERT_MAIN_THREAD();
  if (call != loginCall_) return;  // a sign-in a newer one replaced
  // Clearing the id first means a second reply for the same call is ignored as well.
  loginCall_.reset();

  if (reply.error) {
    ns::logf("***ZMLastFMSession: the sign-in got no reply: {}", reply.error.description);
    completeLogin(false, transportError(reply.error));
    return;
  }
  const auto parsed = ns::readJSON(reply.data);
  const ns::Value* object = parsed && parsed.value.is_object() ? &parsed.value : nullptr;
  // Only the presence of "session" is checked; its content is not read or kept.
  if (object && object->contains("session")) {
    username_ = tmpUsername_;
    password_ = tmpPassword_;
    saveLastFMCredential();
    setLastFMState(kLastFMStateSignedIn);
    isLoggedIn_ = true;
    completeLogin(true, std::nullopt);
  } else if (object && object->contains("error")) {
    isLoggedIn_ = false;
    completeLogin(false, std::nullopt);
  } else {
    ns::logf("***ZMLastFMSession: the sign-in reply holds neither a session nor an error.");
    completeLogin(false, ZMError::apiRequestNullResultError());
  }
}

void ZMLastFMSession::completeLogin(bool success, const std::optional<zarn::Error>& error) {
  NS_ASSERT_MAIN_THREAD();
  // The block is moved out and the member reset before it runs, so a block that starts a new
  // sign-in keeps its own new block.
  tmpUsername_.clear();
  tmpPassword_ = ns::Secret();
  LoginCompletion completion = std::move(loginCompletionBlock_);
  loginCompletionBlock_ = nullptr;
  if (completion) completion(success, error);
}

// Signing out is the full clearing of the stored credentials.
void ZMLastFMSession::logout() { clearLoginHistory(); }

void ZMLastFMSession::loadLastFMCredential() {
  // Missing keys read as off and empty, so a first launch is signed out; being signed in needs
  // both a stored user name and a keychain password.
  isScrobblingOn_ = ns::UserDefaults::standard().boolForKey(kLastFMScrobblingEnabledKey);
  username_ = ns::UserDefaults::standard().stringForKey(kLastFMUsernameKey).value_or("");
  password_ = storedPassword(username_);
  isLoggedIn_ = !username_.empty() && !password_.empty();
}

ns::Secret ZMLastFMSession::storedPassword(const std::string& username) {
  if (username.empty()) return {};
  // A missing entry and a keychain error both give an empty secret.
  return ns::Secret(sys::Keychain::genericPassword(keychainService(), username).value_or(""));
}

void ZMLastFMSession::saveLastFMCredential() {
  // For example, if "a" signed in before and "b" does now, "a"'s keychain password is deleted and
  // "b" replaces the stored name.
  if (!username_.empty()) {
    // A password of another user signed in earlier is no longer needed.
    const auto previous = ns::UserDefaults::standard().stringForKey(kLastFMUsernameKey);
    if (previous && !previous->empty() && *previous != username_) {
      sys::Keychain::deleteGenericPassword(keychainService(), *previous);
    }
    ns::UserDefaults::standard().setObject(username_, kLastFMUsernameKey);
  }
  // A failed keychain write is only logged; the user name is still saved.
  if (!password_.empty() && sys::Keychain::setGenericPassword(keychainService(), username_, password_.reveal()) !=
                                sys::KeychainStatus::Success) {
    ns::logf("***ZMLastFMSession: the password could not be stored in the keychain.");
  }
  // The switch is rewritten with the credentials, so a sign-in keeps its current value.
  ns::UserDefaults::standard().setBool(isScrobblingOn_, kLastFMScrobblingEnabledKey);
  ns::UserDefaults::standard().synchronize();
}

void ZMLastFMSession::clearLoginHistory() {
  NS_ASSERT_MAIN_THREAD();
  // The password goes with the sign-out; the app's own sign-out does not come here.
  if (!username_.empty()) sys::Keychain::deleteGenericPassword(keychainService(), username_);
  isLoggedIn_ = false;
  username_.clear();
  password_ = ns::Secret();
  isScrobblingOn_ = false;
  ns::UserDefaults::standard().removeObjectForKey(kLastFMUsernameKey);
  ns::UserDefaults::standard().removeObjectForKey(kLastFMScrobblingEnabledKey);
  ns::UserDefaults::standard().synchronize();
  // The state is kept at 1 rather than removed, so it reads as signed out, not never set.
  setLastFMState(kLastFMStateSignedOut);
}

bool ZMLastFMSession::isScrobbling() const {
  // Logs on every call, unlike isScrobblingOn.
  ns::logf("Is Last FM Scrobbling On: {}", isScrobblingOn_ ? 1 : 0);
  return isScrobblingOn_;
}

void ZMLastFMSession::setIsScrobblingOn(bool on) {
  // Defaults are written before the member changes.
  ns::UserDefaults::standard().setBool(on, kLastFMScrobblingEnabledKey);
  ns::UserDefaults::standard().synchronize();
  isScrobblingOn_ = on;
}

std::int64_t ZMLastFMSession::lastFMState() const {
  // Reads 0 when never set.
  return ns::UserDefaults::standard().integerForKey(kLastFMStateKey);
}

void ZMLastFMSession::setLastFMState(std::int64_t state) {
  ns::UserDefaults::standard().setInteger(state, kLastFMStateKey);
  ns::UserDefaults::standard().synchronize();
}
