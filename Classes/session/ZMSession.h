#pragma once
// The user's session with the service, created on first use and kept for the process: whether the
// user is signed in, the session token and user id that go with the service's requests, the
// country code of the start-up authentication, a per-install device identifier, the account flags
// the sign-in screens keep, the table of e-mail accounts linked to Facebook, and sign-out. It owns
// the five sign-in providers and forwards their account operations to them unchanged.
//
// Signed in means: a session token and a user id are both held. They survive restarts: the token
// in the keychain (never in the user defaults), the user id under "kSavedZarnID". A token left in
// the user defaults by an older version is moved to the keychain once.
//
// The request layers and the playlist synchronisation read the token, the user id, the last user
// id and the signed-in state on their own threads while the main thread may change them, so every
// reading yields a whole value, old or new. Everything else is main-thread only.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/api/ZarnError.h"
#include "Classes/session/ZMEmailSession.h"
#include "Classes/session/ZMFacebookConnection.h"
#include "Classes/session/ZMGooglePlusSession.h"
#include "Classes/session/ZMLastFMSession.h"
#include "Classes/session/ZMTwitterConnection.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/URL.h"

class FacebookFriend;
class ZMEmailUser;
class ZMFacebookUser;

// Posted by the providers after a sign-in, and by the session at sign-out (no object).
inline constexpr std::string_view kZMUserDidLogInToZarnNotification = "ZM_USER_DID_LOG_IN_TO_ZARN_NOTIFICATION";
inline constexpr std::string_view kZMUserDidLogOutToZarnNotification = "ZM_USER_DID_LOG_OUT_TO_ZARN_NOTIFICATION";

// User-defaults keys of the session.
inline constexpr std::string_view kSavedZarnIDKey = "kSavedZarnID";
inline constexpr std::string_view kLastLogoutDateKey = "last_logout_date";
inline constexpr std::string_view kLinkedAccountInfoKey = "linked_account_info";
inline constexpr std::string_view kDeviceUniqueIdentifierKey = "device_unique_identifier";
inline constexpr std::string_view kLegacyUserFlagKey = "legacy_user_flag";
inline constexpr std::string_view kHasShownPostLoginBeforeKey = "has_shown_post_login_before";
inline constexpr std::string_view kHasEverLoggedInBeforeKey = "has_ever_logged_in_before";
inline constexpr std::string_view kSkippedLoginPromptKey = "skippedLoginPrompt";
// The session token: the keychain item's account name, and the user-defaults key where older
// versions kept it.
inline constexpr std::string_view kSessionTokenKey = "session_token";
// The keychain service of the session token: the bundle identifier with ".session". Not the bare
// bundle identifier, under which the Last.fm passwords are kept by user name (a Last.fm user could
// be called "session_token").
std::string sessionTokenKeychainService();

// Seven days: how long after a sign-out the sign-in landing screen stays away.
inline constexpr double kLongTimeSinceLastLogoutSeconds = 604800.0;

// The device's last known position, written and read by the music map.
struct ZMLocation {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const ZMLocation&) const = default;
};

class ZMSession : public ZMEmailSessionDelegate,
                  public ZMFacebookConnectionDelegate,
                  public std::enable_shared_from_this<ZMSession> {
  struct Passkey {};

public:
  // Facebook linking: status 0 on success; on failure 3 when the error's code is 404, otherwise 4.
  using LinkCompletion = std::function<void(bool success, int status, const std::optional<zarn::Error>& error)>;
  // (success, status): 0 when connected, 1 when the connection failed or was cancelled.
  using ConnectCompletion = std::function<void(bool success, int status)>;

  static constexpr int kLinkStatusSuccess = 0;
  static constexpr int kLinkStatusFacebookConnectionFailed = 1;
  static constexpr int kLinkStatusNotFound = 3;
  static constexpr int kLinkStatusFailed = 4;

  static ZMSession& sharedInstance();
  // Creates the providers, then takes the stored session when both its halves are stored.
  explicit ZMSession(Passkey);

  // Identity. Safe to read from any thread.
  bool isLoggedIntoZARN() const;
  // The service's session token; empty when signed out.
  ns::Secret sessionToken() const;
  void setSessionToken(ns::Secret token);
  std::optional<std::string> zarnID() const;
  void setZarnID(std::optional<std::string> zarnID);
  // The user id of the last account that signed in during this run; sign-out keeps it.
  std::optional<std::string> lastLoggedInUserID() const;
  void setLastLoggedInUserID(std::optional<std::string> userID);

  // The stored country code of the start-up authentication when it is non-empty text, else "".
  std::string countryCode() const;
  // The per-install device identifier, made (and stored) on first use.
  std::string getUserUDID();
  const std::optional<ZMLocation>& location() const { return location_; }
  void setLocation(std::optional<ZMLocation> location) { location_ = std::move(location); }
  const std::vector<std::shared_ptr<FacebookFriend>>& facebookFriends() const { return facebookFriends_; }
  void setFacebookFriends(std::vector<std::shared_ptr<FacebookFriend>> friends) {
    facebookFriends_ = std::move(friends);
  }

  // Storing a signed-in session: token and user id held and stored, the analytics told. No
  // notification: the providers post the sign-in notification after this.
  void writeSessionToken(const ns::Secret& token, const std::string& zarnID);
  void emailSessionDidReceiveSessionToken(const ns::Secret& sessionToken, const std::string& zarnID) override;
  void facebookConnectionDidReceiveSessionToken(const ns::Secret& sessionToken, const std::string& zarnID) override;
  void facebookConnectionDidConnectToFacebook() override {}
  void facebookConnectionDidDisconnectFromFacebook() override {}

  // Stored account flags.
  bool hasEverLoggedInBefore() const;
  void setHasEverLoggedInBefore(bool value);
  bool hasShownPostLoginScreen() const;
  void setHasShownPostLoginScreen(bool value);
  // Absent means true; remembers the last value read or written.
  bool isCurrentUserLegacyFBUser();
  void setIsCurrentUserLegacyFBUser(bool value);
  bool skippedLoginPrompt() const;
  void setSkippedLoginPrompt(bool value);
  // True when no sign-out date is stored, or the last sign-out is more than 7 days ago.
  bool beenLongTimeSinceLastLogout() const;

  // The start-up authentication (ZMAuthentication). Both blocks are required: without one it logs
  // and does nothing else.
  void authenticateWithSuccessBlock(std::function<void()> successBlock, std::function<void(bool)> failureBlock);

  // The table of e-mail accounts linked to Facebook ("linked_account_info": address -> Facebook id).
  void setFacebookAccount(const std::optional<std::string>& facebookID, const std::optional<std::string>& email);
  void setEmailAccountUnlinkedWithFacebook(const std::optional<std::string>& email);
  bool isCurrentLoggedInAccountLinkedToFacebook() const;
  void clearLinkingHistory();
  // Links the signed-in account to the Facebook user, connecting to Facebook first when needed.
  // The completion (when given) runs once; a Facebook connection that fails or is cancelled ends
  // with status 1 and an error.
  void linkFacebookAccount(LinkCompletion completion);
  void unlinkFacebookAccount(LinkCompletion completion);

  // Signs out: the e-mail profile, the Facebook connection, the session, the linking table, then
  // kZMUserDidLogOutToZarnNotification. Last.fm, Google+, Twitter, the account flags, the device
  // identifier and the country code stay.
  void logoutAndWipeUserData();

  // The Facebook connection's profile, else one made from the stored "FBUserInfo".
  std::shared_ptr<ZMFacebookUser> facebookUserInfo() const;
  // The stored e-mail profile while signed in.
  std::shared_ptr<ZMEmailUser> emailUserInfo() const;
  void connectToFacebook(ConnectCompletion completion);

  // Forwarded to the e-mail provider.
  void isUsernameAvailable(const std::string& username, ZMEmailSession::AvailabilityHandler completionHandler,
                           ZMEmailSession::ErrorBlock errorBlock);
  void isEmailAvailable(const std::string& email, ZMEmailSession::EmailAvailabilityHandler completionHandler,
                        ZMEmailSession::ErrorBlock errorBlock);
  void registerWithUsername(const std::string& username, const ns::Secret& password, const std::string& email,
                            const std::string& birthday, const std::string& firstName, const std::string& lastName,
                            const std::string& gender, const ns::Secret& fbToken,
                            ZMEmailSession::SuccessBlock successBlock, ZMEmailSession::FailureBlock failureBlock);
  void loginWithEmail(const std::string& email, const ns::Secret& password, ZMEmailSession::SuccessBlock successBlock,
                      ZMEmailSession::FailureBlock failureBlock);
  void resetPasswordForEmail(const std::string& email, ZMEmailSession::SuccessBlock successBlock,
                             ZMEmailSession::FailureBlock failureBlock);
  void resendVerificationForEmail(const std::string& email, ZMEmailSession::SuccessBlock successBlock,
                                  ZMEmailSession::FailureBlock failureBlock);

  // Forwarded to the Facebook connection.
  void loginFromFacebookWithCompletion(ZMFacebookConnection::LoginCompletion completion);
  void authenticationFromFacebookWithCompletion(ZMFacebookConnection::AuthenticationCompletion completion);
  bool attemptSilentFacebookConnection();
  void renewFacebookCredentials();
  bool isConnectedToFacebook() const;
  ns::Secret facebookAccessToken() const;
  std::shared_ptr<facebook::LegacyFacade> facebookDeprecated() const;
  bool isFacebookSocialEnabled() const;
  void setIsFacebookSocialEnabled(bool enabled);

  // Forwarded to the Last.fm session.
  bool isConnectedToLastFm() const;
  std::int64_t lastFmState() const;
  void setLastFmState(std::int64_t state);
  bool isLastFmScrobblingEnabled() const;
  void setIsLastFmScrobblingEnabled(bool enabled);
  void connectWithLastFmWithUsername(const std::string& username, const ns::Secret& password,
                                     ZMLastFMSession::LoginCompletion completion);
  void logoutFromLastFm();

  // Forwarded to the Google+ session.
  bool isConnectedToGooglePlus() const;
  void verifyConnectionToGooglePlus(ZMGooglePlusSession::SignInCompletion completion);
  bool shareURLToGooglePlus(const std::optional<ns::URL>& url, ZMGooglePlusSession::ShareCompletion completionBlock);

  // Forwarded to the Twitter connection.
  bool isZarnTwitterAppAuthenticated() const;
  void authenticationApplicationWithTwitter(ZMTwitterConnection::AuthenticationCompletion completion);
  // An empty account name completes at once (on the main queue) with false and an error.
  void getUserTwitterStatusesFromTimeline(const std::string& screenName,
                                          ZMTwitterConnection::StatusesCompletion completion);

  // The providers.
  ZMEmailSession& emailSession() { return *emailSession_; }
  ZMFacebookConnection& facebookConnection() { return *facebookConnection_; }
  ZMLastFMSession& lastFMSession() { return *lastFMSession_; }
  ZMGooglePlusSession& googlePlusSession() { return *googlePlusSession_; }
  ZMTwitterConnection& twitterConnection() { return *twitterConnection_; }

private:
  static std::shared_ptr<ZMSession> create();
  void loadStoredSession();
  // Step 1 of linking, once connected to Facebook.
  void linkConnectedFacebookAccount(LinkCompletion completion);

  bool isCurrentUserLegacyFBUser_ = true;
  std::shared_ptr<ZMLastFMSession> lastFMSession_;
  std::shared_ptr<ZMGooglePlusSession> googlePlusSession_;
  std::shared_ptr<ZMTwitterConnection> twitterConnection_;
  std::shared_ptr<ZMFacebookConnection> facebookConnection_;
  std::vector<std::shared_ptr<FacebookFriend>> facebookFriends_;
  std::shared_ptr<ZMEmailSession> emailSession_;
  std::optional<ZMLocation> location_;

  // The fields read across threads.
  mutable std::mutex mutex_;
  ns::Secret sessionToken_;
  std::optional<std::string> zarnID_;
  std::optional<std::string> lastLoggedInUserID_;
};
