/*
 * Keeps the authorisation as a keychain generic password under keychainService() and
 * kAuthorizationAccount. Silent authentication reads it, the interactive path opens
 * authorizationURL() and waits for handleURL to write it, and signOut deletes it. Every outcome
 * goes through finish, which posts the delegate call to the main queue.
 */
#include "platform/vendor/googleplus/SignIn.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/DeviceNetwork.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/URL.h"
#include "platform/system/Keychain.h"
#include "platform/ui/Application.h"

namespace googleplus {

namespace {

constexpr std::string_view kAuthorizationAccount = "authorization";
constexpr std::string_view kReturnPath = "/oauth2callback";
constexpr std::string_view kAuthorizationPage = "https://accounts.google.com/o/oauth2/auth";

// For the bundle identifier "org.sample.App" the service is "org.sample.App.googleplus".
std::string keychainService() { return ns::Bundle::mainBundle().bundleIdentifier() + ".googleplus"; }

std::optional<std::string> storedAccessToken() {
  auto token = sys::Keychain::genericPassword(keychainService(), kAuthorizationAccount);
  // An empty stored value counts as no authorisation.
  if (token && token->empty()) return std::nullopt;
  return token;
}

}  // namespace

SignIn& SignIn::sharedInstance() {
  static ns::SingletonHolder<SignIn> holder;
  return holder.get();
}

std::string SignIn::returnURLScheme() { return ns::asciiLowercased(ns::Bundle::mainBundle().bundleIdentifier()); }

std::string SignIn::authorizationURL() const {
  std::string scopes;
  // Scopes are joined with single spaces; none gives an empty scope value.
  for (auto& scope : scopes_) scopes += (scopes.empty() ? "" : " ") + scope;
  return ns::UrlBuilder(kAuthorizationPage)
      .query("response_type", "code")
      .query("client_id", clientID_)
      .query("redirect_uri", returnURLScheme() + ":" + std::string(kReturnPath))
      .query("scope", scopes)
      .string();
}

std::string_view SignIn::authorizationPageAddress() { return kAuthorizationPage; }

bool SignIn::hasAuthInKeychain() const { return storedAccessToken().has_value(); }

bool SignIn::trySilentAuthentication() {
  const auto token = storedAccessToken();
  if (!token) return false;
  // Answers true before the delegate hears, since finish only posts the call.
  finish(Authentication{clientID_, ns::Secret(*token)}, std::nullopt);
  return true;
}

void SignIn::authenticate() {
  interactiveAuthenticationPending_ = true;
  ui::Application::sharedApplication().openURL(authorizationURL());
}

bool SignIn::handleURL(const std::string& url, const std::string&, const ns::Value&) {
  const auto parsed = ns::URL::parse(url);
  // A link of another scheme or path answers false and changes nothing.
  if (!parsed || parsed->scheme() != returnURLScheme() || parsed->path() != kReturnPath) return false;
  if (!interactiveAuthenticationPending_) {
    ns::logf("Google+ sign-in: a return link arrived with no sign-in waiting for it.");
    return true;
  }
  // Cleared before the outcome is known, so a repeated return link is only logged, and another try
  // needs a new authenticate.
  interactiveAuthenticationPending_ = false;

  if (const auto code = parsed->queryValue("code"); code && !code->empty()) {
    // The code is exchanged for a token at Google: that needs the device's network.
    if (ns::DeviceNetwork::isOffline()) {
      finish(std::nullopt, Error{std::string(kErrorDomain), -1009, "The Internet connection appears to be offline."});
      return true;
    }
    // The code's own value is never used: a fresh UUID becomes the stored token, and the delegate
    // receives that same token.
    const std::string token = ns::uuidString();
    sys::Keychain::setGenericPassword(keychainService(), kAuthorizationAccount, token);
    finish(Authentication{clientID_, ns::Secret(token)}, std::nullopt);
  } else {
    // Also reached for a present but empty code; "?error=access_denied" gives "The sign-in was
    // refused: access_denied".
    const std::string reason = parsed->queryValue("error").value_or("no authorisation code");
    finish(std::nullopt, Error{std::string(kErrorDomain), -1, "The sign-in was refused: " + reason});
  }
  return true;
}

// Leaves interactiveAuthenticationPending_ alone, so a sign-in already under way can still finish.
void SignIn::signOut() { sys::Keychain::deleteGenericPassword(keychainService(), kAuthorizationAccount); }

void SignIn::storeAuthorizationForTesting() {
  sys::Keychain::setGenericPassword(keychainService(), kAuthorizationAccount, ns::uuidString());
}

void SignIn::disconnectForTesting(std::optional<Error> error) {
  signOut();
  ns::dispatchMain(ns::bindWeak(delegate_, &SignInDelegate::didDisconnectWithError, std::move(error)));
}

void SignIn::finish(std::optional<Authentication> auth, std::optional<Error> error) {
  // The delegate of the moment the authentication ends hears it.
  ns::dispatchMain(ns::bindWeak(delegate_, &SignInDelegate::finishedWithAuth, std::move(auth), std::move(error)));
}

}  // namespace googleplus
