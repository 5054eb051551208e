#pragma once
// The Google+ sign-in: one shared object per process holding the application's client id, the
// scopes asked for and the delegate that hears how authentication ended.
//
// Nothing here reaches Google. The authorisation the user gave lives in the keychain (service: the
// bundle identifier with ".googleplus"; account "authorization"), so it survives restarts:
// - a silent authentication starts only when one is held, and finishes with it;
// - the interactive one leaves the application for Google's authorisation page (the page's address
//   is handed to the system through ui::Application::openURL, where the person answers it,
//   SignInPage.h) and finishes
//   when Google's return link reaches handleURL: "<bundle identifier>:/oauth2callback?code=..."
//   grants (and stores) the authorisation, "...?error=<reason>" refuses it; the code is exchanged
//   for the authorisation at Google, so without the device's network (ns::DeviceNetwork) it fails
//   with the error "The Internet connection appears to be offline." (code -1009);
// - a disconnect (the user revoking access) drops the authorisation and tells the delegate; an
//   interactive authentication under way can still finish.
// Delegate calls arrive on the main queue, never before the call that caused them returns. The
// delegate is not owned. Main thread only.
//
//   auto& signIn = googleplus::SignIn::sharedInstance();
//   signIn.setClientID(id); signIn.setScopes({kScopePlusLogin, kScopePlusMe}); signIn.setDelegate(me);
//   if (!signIn.trySilentAuthentication()) signIn.authenticate();

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Secret.h"
#include "platform/foundation/Value.h"

namespace googleplus {

inline constexpr std::string_view kScopePlusLogin = "https://www.googleapis.com/auth/plus.login";
inline constexpr std::string_view kScopePlusMe = "https://www.googleapis.com/auth/plus.me";
inline constexpr std::string_view kErrorDomain = "com.google.signin";

struct Error {
  std::string domain;
  std::int64_t code = 0;
  std::string description;
};

// The authorisation the user gave the application.
struct Authentication {
  std::string clientID;
  ns::Secret accessToken;
};

class SignInDelegate {
public:
  virtual ~SignInDelegate() = default;
  // `error` is set when authentication failed; `auth` when it succeeded.
  virtual void finishedWithAuth(const std::optional<Authentication>& auth, const std::optional<Error>& error) = 0;
  virtual void didDisconnectWithError(const std::optional<Error>& error) {}
};

class SignIn {
public:
  static SignIn& sharedInstance();

  const std::string& clientID() const { return clientID_; }
  void setClientID(std::string clientID) { clientID_ = std::move(clientID); }
  const std::vector<std::string>& scopes() const { return scopes_; }
  void setScopes(std::vector<std::string> scopes) { scopes_ = std::move(scopes); }
  std::shared_ptr<SignInDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SignInDelegate> delegate) { delegate_ = std::move(delegate); }

  // True when an authorisation is held.
  bool hasAuthInKeychain() const;
  // Starts a silent authentication when an authorisation is held; answers whether it did.
  bool trySilentAuthentication();
  // Leaves the application for Google's authorisation page; finishes at the return link.
  void authenticate();
  // Google's return link: answers whether it is one (it is then consumed, even when no interactive
  // authentication waits for it).
  bool handleURL(const std::string& url, const std::string& sourceApplication, const ns::Value& annotation);
  // Forgets the authorisation without telling the delegate.
  void signOut();

  // The scheme of the return link: the bundle identifier, lower-cased.
  static std::string returnURLScheme();
  // The address of Google's authorisation page for the current client id and scopes, and that
  // page's address without them.
  std::string authorizationURL() const;
  static std::string_view authorizationPageAddress();

  // Tests: as if the user had authorised the application earlier.
  void storeAuthorizationForTesting();
  // Tests: the user revokes the application's access: the authorisation is dropped and the
  // delegate hears didDisconnectWithError(error).
  void disconnectForTesting(std::optional<Error> error);

private:
  void finish(std::optional<Authentication> auth, std::optional<Error> error);

  std::string clientID_;
  std::vector<std::string> scopes_;
  std::weak_ptr<SignInDelegate> delegate_;
  bool interactiveAuthenticationPending_ = false;
};

}  // namespace googleplus
