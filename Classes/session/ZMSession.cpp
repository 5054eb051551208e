/*
 * Holds the single process-wide sign-in session and persists its pieces: the token in the
 * keychain, the user id and account flags in the user defaults. It also records which e-mail
 * addresses are linked to a Facebook id. create() builds the session as a shared_ptr, wires it as
 * delegate of the e-mail and Facebook providers, restores any stored token and id, and only then
 * installs a request context that reads the session through a weak pointer. Provider sign-ins
 * arrive through the two delegate callbacks, which funnel into writeSessionToken. Linking runs in
 * steps: connect to Facebook, link with the service, then record the address in the table. The
 * token and ids are the only state behind the mutex; everything else relies on main-thread use.
 */
#include "Classes/session/ZMSession.h"

#include <utility>

#include "Classes/api/CoreAnalytics.h"
#include "Classes/api/RequestContext.h"
#include "Classes/api/ZMError.h"
#include "Classes/model/StringExtras.h"
#include "Classes/session/ZMAuthentication.h"
#include "Classes/session/ZMEmailUser.h"
#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZarnTestUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Keychain.h"

namespace {

// Returns nullopt both when the key is absent and when it holds a non-string value, so callers
// treat a wrongly typed entry as missing.
std::optional<std::string> storedText(std::string_view key) {
  const ns::Value value = ns::UserDefaults::standard().objectForKey(key);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// Each flag write is followed by synchronize, so a flag set just before the process ends is not
// lost.
void storeBool(bool value, std::string_view key) {
  ns::UserDefaults::standard().setBool(value, key);
  ns::UserDefaults::standard().synchronize();
}

// The stored session token. An older version kept it in the user defaults: it moves to the
// keychain once and leaves the defaults (it stays there only when the keychain cannot take it).
std::optional<std::string> loadSessionToken() {
  // For example, a bundle identifier "a.b" gives the service "a.b.session".
  const std::string service = sessionTokenKeychainService();
  std::optional<std::string> token = sys::Keychain::genericPassword(service, kSessionTokenKey);
  // When the user defaults lack the key, the keychain result is returned as it is, including
  // nullopt when nothing is stored.
  if (!ns::UserDefaults::standard().hasKey(kSessionTokenKey)) return token;

  // There are three cases. With defaults text and no keychain token, the text is copied into the
  // keychain. With a keychain token already present, the keychain wins and the defaults copy is
  // only deleted. A non-string defaults value is also just deleted.
  const std::optional<std::string> legacy = storedText(kSessionTokenKey);
  if (legacy && !token) {
    if (sys::Keychain::setGenericPassword(service, kSessionTokenKey, *legacy) != sys::KeychainStatus::Success) {
      ns::logf("***ZMSession: Could not move the stored session token to the keychain.");
      // Returning before the removal leaves the defaults copy in place, so the next launch tries
      // the move again.
      return legacy;
    }
    token = legacy;
  }
  // This is reached after a successful move, when the keychain already held a token, or when the
  // stored value was not text. In each case the defaults entry goes.
  ns::UserDefaults::standard().removeObjectForKey(kSessionTokenKey);
  ns::UserDefaults::standard().synchronize();
  return token;
}

// What the requests read of this session: its token, user id and country, and the staging switch.
class SessionRequestContext final : public zarn::RequestContext {
public:
  // Holds a weak pointer so the globally installed context neither owns the session nor forms a
  // cycle with it.
  explicit SessionRequestContext(std::weak_ptr<const ZMSession> session) : session_(std::move(session)) {}

  ns::Secret sessionToken() const override {
    const auto session = session_.lock();
    // Once the session is gone, each reader falls back to an empty secret, nullopt or "".
    return session ? session->sessionToken() : ns::Secret();
  }
  std::optional<std::string> userId() const override {
    const auto session = session_.lock();
    return session ? session->zarnID() : std::nullopt;
  }
  std::string countryCode() const override {
    const auto session = session_.lock();
    return session ? session->countryCode() : std::string();
  }
  // Read from the test user on every call, not from the session.
  bool usesStagingApi() const override { return ZarnTestUser::defaultTestUser().useStagingApi(); }

private:
  std::weak_ptr<const ZMSession> session_;
};

// An error with code 404 maps to kLinkStatusNotFound (3). Any other code, or no error at all, maps
// to kLinkStatusFailed (4).
int linkStatusFor(const std::optional<zarn::Error>& error) {
  return error && error->code() == 404 ? ZMSession::kLinkStatusNotFound : ZMSession::kLinkStatusFailed;
}

}  // namespace

std::string sessionTokenKeychainService() { return ns::Bundle::mainBundle().bundleIdentifier() + ".session"; }

ZMSession& ZMSession::sharedInstance() {
  // The factory builds the session through create(), so it starts life owned by a shared_ptr,
  // which weak_from_this() in the linking callbacks needs.
  static ns::SingletonHolder<ZMSession> holder([] { return create(); });
  return holder.get();
}

// Passkey is private, so only members such as create() can name it, while make_shared can still
// call this public constructor.
ZMSession::ZMSession(Passkey) {}

std::shared_ptr<ZMSession> ZMSession::create() {
  auto session = std::make_shared<ZMSession>(Passkey{});
  session->facebookConnection_ = std::make_shared<ZMFacebookConnection>();
  // Registering as delegate needs the shared_ptr, which is why wiring happens here and not in the
  // constructor.
  session->facebookConnection_->setDelegate(session);
  session->emailSession_ = std::make_shared<ZMEmailSession>();
  session->emailSession_->setDelegate(session);
  session->googlePlusSession_ = std::make_shared<ZMGooglePlusSession>();
  session->lastFMSession_ = std::make_shared<ZMLastFMSession>();
  session->twitterConnection_ = std::make_shared<ZMTwitterConnection>();
  // Runs after the providers exist and before the context is installed, so requests never see the
  // session before its stored token is restored.
  session->loadStoredSession();
  // The shared_ptr converts to the context's weak_ptr, so installing does not extend the session's
  // lifetime.
  zarn::RequestContext::install(std::make_shared<SessionRequestContext>(session));
  return session;
}

void ZMSession::loadStoredSession() {
  const std::optional<std::string> token = loadSessionToken();
  const std::optional<std::string> zarnID = storedText(kSavedZarnIDKey);
  // Half a session is ignored (and left stored): signed in needs both.
  if (!token || token->empty() || !zarnID || zarnID->empty()) return;
  // The lock is taken only for the assignment; the keychain and defaults reads above run unlocked.
  std::lock_guard lock(mutex_);
  sessionToken_ = ns::Secret(*token);
  zarnID_ = zarnID;
}

// Identity

bool ZMSession::isLoggedIntoZARN() const {
  std::lock_guard lock(mutex_);
  // Both halves are needed: a token with an empty or missing id, or an id with an empty token,
  // counts as signed out.
  return !sessionToken_.empty() && zarnID_ && !zarnID_->empty();
}

ns::Secret ZMSession::sessionToken() const {
  std::lock_guard lock(mutex_);
  return sessionToken_;
}

void ZMSession::setSessionToken(ns::Secret token) {
  std::lock_guard lock(mutex_);
  sessionToken_ = std::move(token);
}

std::optional<std::string> ZMSession::zarnID() const {
  std::lock_guard lock(mutex_);
  return zarnID_;
}

void ZMSession::setZarnID(std::optional<std::string> zarnID) {
  std::lock_guard lock(mutex_);
  zarnID_ = std::move(zarnID);
}

std::optional<std::string> ZMSession::lastLoggedInUserID() const {
  std::lock_guard lock(mutex_);
  return lastLoggedInUserID_;
}

void ZMSession::setLastLoggedInUserID(std::optional<std::string> userID) {
  std::lock_guard lock(mutex_);
  lastLoggedInUserID_ = std::move(userID);
}

// Read from the user defaults on each call; a missing or non-string value yields "".
std::string ZMSession::countryCode() const { return storedText(kCountryCodeKey).value_or(std::string()); }

std::string ZMSession::getUserUDID() {
  // A stored empty string counts as missing and is replaced by a fresh identifier.
  if (auto stored = storedText(kDeviceUniqueIdentifierKey); stored && !stored->empty()) return *stored;
  std::string identifier = zarn::uuidString();
  ns::UserDefaults::standard().setObject(identifier, kDeviceUniqueIdentifierKey);
  ns::UserDefaults::standard().synchronize();
  return identifier;
}

// Storing a session

void ZMSession::writeSessionToken(const ns::Secret& token, const std::string& zarnID) {
  // The lock covers only the three fields. Analytics, keychain and defaults I/O run after it is
  // released, so threads reading the token are not held up.
  NS_ASSERT_MAIN_THREAD();
  {
    std::lock_guard lock(mutex_);
    sessionToken_ = token;
    zarnID_ = zarnID;
    // lastLoggedInUserID_ is set only here and by its setter; sign-out does not clear it.
    lastLoggedInUserID_ = zarnID;
  }
  const auto analytics = CoreAnalytics::current();
  analytics->logUserIsLoggedIn(true);
  analytics->logUserID(zarnID);

  // A keychain failure is only logged. The in-memory session stays valid and the id is still
  // stored, but on the next launch loadStoredSession finds no token and ignores the lone id.
  if (sys::Keychain::setGenericPassword(sessionTokenKeychainService(), kSessionTokenKey, token.reveal()) !=
      sys::KeychainStatus::Success) {
    ns::logf("***ZMSession: Could not store the session token; the session lasts for this run only.");
  }
  ns::UserDefaults::standard().setObject(zarnID, kSavedZarnIDKey);
  ns::UserDefaults::standard().synchronize();
}

void ZMSession::emailSessionDidReceiveSessionToken(const ns::Secret& sessionToken, const std::string& zarnID) {
  // E-mail sign-in turns the Facebook connection's request flag off, Facebook sign-in turns it on,
  // and sign-out turns it back on.
  facebookConnection_->setRequestSessionToken(false);
  writeSessionToken(sessionToken, zarnID);
}

void ZMSession::facebookConnectionDidReceiveSessionToken(const ns::Secret& sessionToken, const std::string& zarnID) {
  facebookConnection_->setRequestSessionToken(true);
  writeSessionToken(sessionToken, zarnID);
}

// Stored account flags

bool ZMSession::hasEverLoggedInBefore() const {
  return ns::UserDefaults::standard().boolForKey(kHasEverLoggedInBeforeKey);
}

void ZMSession::setHasEverLoggedInBefore(bool value) { storeBool(value, kHasEverLoggedInBeforeKey); }

bool ZMSession::hasShownPostLoginScreen() const {
  return ns::UserDefaults::standard().boolForKey(kHasShownPostLoginBeforeKey);
}

void ZMSession::setHasShownPostLoginScreen(bool value) { storeBool(value, kHasShownPostLoginBeforeKey); }

bool ZMSession::isCurrentUserLegacyFBUser() {
  // A missing key reads as true, and a present key reads its stored value. Each read overwrites
  // the cached field, so the field tracks the last read or write.
  isCurrentUserLegacyFBUser_ = !ns::UserDefaults::standard().hasKey(kLegacyUserFlagKey) ||
                               ns::UserDefaults::standard().boolForKey(kLegacyUserFlagKey);
  return isCurrentUserLegacyFBUser_;
}

void ZMSession::setIsCurrentUserLegacyFBUser(bool value) {
  isCurrentUserLegacyFBUser_ = value;
  storeBool(value, kLegacyUserFlagKey);
}

bool ZMSession::skippedLoginPrompt() const { return ns::UserDefaults::standard().boolForKey(kSkippedLoginPromptKey); }

void ZMSession::setSkippedLoginPrompt(bool value) { storeBool(value, kSkippedLoginPromptKey); }

bool ZMSession::beenLongTimeSinceLastLogout() const {
  const std::optional<ns::WallTime> lastLogout = ns::UserDefaults::standard().dateForKey(kLastLogoutDateKey);
  if (!lastLogout) return true;
  // The comparison is strict. A sign-out 8 days ago is 691200 s, which is more than 604800 and
  // gives true; exactly 7 days gives false.
  return ns::Clock::current().now() - *lastLogout > ns::seconds(kLongTimeSinceLastLogoutSeconds);
}

// Start-up authentication

void ZMSession::authenticateWithSuccessBlock(std::function<void()> successBlock,
                                             std::function<void(bool)> failureBlock) {
  NS_ASSERT_MAIN_THREAD();
  // On either null check neither block is called, so the caller gets no callback at all.
  if (!successBlock) {
    ns::logf("***ZMSession: Failed to authenticate. Success block is NULL!");
    return;
  }
  if (!failureBlock) {
    ns::logf("***ZMSession: Failed to authenticate. Failure block is NULL!");
    return;
  }
  ZMAuthentication::authenticateWithSuccessBlock(std::move(successBlock), std::move(failureBlock));
}

// Facebook linking table

void ZMSession::setFacebookAccount(const std::optional<std::string>& facebookID,
                                   const std::optional<std::string>& email) {
  NS_ASSERT_MAIN_THREAD();
  // A missing id or address changes nothing; an existing entry for the same address is
  // overwritten.
  if (!facebookID || !email) return;
  ns::Value table = ns::UserDefaults::standard().dictionaryForKey(kLinkedAccountInfoKey);
  // A stored value that is not a dictionary is replaced by an empty one, dropping whatever was
  // there.
  if (!table.is_object()) table = ns::Value::object();
  table[*email] = *facebookID;
  ns::UserDefaults::standard().setObject(table, kLinkedAccountInfoKey);
  ns::UserDefaults::standard().synchronize();
}

void ZMSession::setEmailAccountUnlinkedWithFacebook(const std::optional<std::string>& email) {
  NS_ASSERT_MAIN_THREAD();
  if (!email) return;
  ns::Value table = ns::UserDefaults::standard().dictionaryForKey(kLinkedAccountInfoKey);
  // With no table stored there is nothing to remove, and nothing is written.
  if (!table.is_object()) return;
  table.erase(*email);
  ns::UserDefaults::standard().setObject(table, kLinkedAccountInfoKey);
  ns::UserDefaults::standard().synchronize();
}

bool ZMSession::isCurrentLoggedInAccountLinkedToFacebook() const {
  // emailUserInfo() is already null while signed out, but the Facebook profile is not, so the
  // sign-in check is still needed here.
  if (!isLoggedIntoZARN()) return false;
  std::optional<std::string> address;
  // The e-mail profile's address is preferred; the Facebook profile's address is used only when
  // the first is missing.
  if (const auto emailUser = emailUserInfo()) address = emailUser->emailAddress;
  if (!address) {
    if (const auto facebookUser = facebookUserInfo()) address = facebookUser->emailAddress;
  }
  if (!address) return false;
  const ns::Value table = ns::UserDefaults::standard().dictionaryForKey(kLinkedAccountInfoKey);
  return table.is_object() && table.contains(*address);
}

void ZMSession::clearLinkingHistory() {
  NS_ASSERT_MAIN_THREAD();
  ns::UserDefaults::standard().removeObjectForKey(kLinkedAccountInfoKey);
  ns::UserDefaults::standard().synchronize();
}

// Linking operations

void ZMSession::linkFacebookAccount(LinkCompletion completion) {
  NS_ASSERT_MAIN_THREAD();
  // An open Facebook session whose profile never arrived (the network went away after Facebook gave
  // its token) has no Facebook id to record the link under: it connects again, which reopens the
  // session from its cached token and fetches the profile before linking.
  if (isConnectedToFacebook() && facebookUserInfo()) {
    linkConnectedFacebookAccount(std::move(completion));
    return;
  }
  // The session is captured weakly. If it is gone when Facebook answers, the else branch runs and
  // the caller gets status 1 even though the connection succeeded.
  connectToFacebook([weak = weak_from_this(), completion = std::move(completion)](bool connected, int) mutable {
    const auto self = weak.lock();
    if (connected && self) {
      self->linkConnectedFacebookAccount(std::move(completion));
    } else if (completion) {
      completion(false, kLinkStatusFacebookConnectionFailed,
                 ZMError::errorWithCode(kLinkStatusFacebookConnectionFailed, "The Facebook sign-in did not complete."));
    }
  });
}

void ZMSession::linkConnectedFacebookAccount(LinkCompletion completion) {
  const auto facebookUser = facebookUserInfo();
  // Without a profile the id is nullopt and is still sent. setFacebookAccount later ignores a
  // nullopt id, so the table is left unchanged.
  const std::optional<std::string> facebookID = facebookUser ? facebookUser->facebookID : std::nullopt;
  emailSession_->linkFBAccount(facebookID, facebookAccessToken(),
                               [weak = weak_from_this(), facebookID, completion = std::move(completion)](
                                   bool success, const std::optional<zarn::Error>& error) {
                                 if (!success) {
                                   if (completion) completion(false, linkStatusFor(error), error);
                                   return;
                                 }
                                 // If the session has been destroyed, the table is not updated,
                                 // but the completion below still reports success.
                                 if (const auto self = weak.lock()) {
                                   std::optional<std::string> address;
                                   if (const auto emailUser = self->emailUserInfo()) address = emailUser->emailAddress;
                                   if (!address) {
                                     if (const auto user = self->facebookUserInfo()) address = user->emailAddress;
                                   }
                                   // This uses the same address order as
                                   // isCurrentLoggedInAccountLinkedToFacebook, so a later lookup
                                   // finds the key written here.
                                   self->setFacebookAccount(facebookID, address);
                                 }
                                 if (completion) completion(true, kLinkStatusSuccess, std::nullopt);
                               });
}

void ZMSession::unlinkFacebookAccount(LinkCompletion completion) {
  NS_ASSERT_MAIN_THREAD();
  const auto facebookUser = facebookUserInfo();
  emailSession_->unlinkFBAccount(facebookUser ? facebookUser->facebookID : std::nullopt,
                                 [weak = weak_from_this(), completion = std::move(completion)](
                                     bool success, const std::optional<zarn::Error>& error) {
                                   if (!success) {
                                     if (completion) completion(false, linkStatusFor(error), error);
                                     return;
                                   }
                                   if (const auto self = weak.lock()) {
                                     // Both profile addresses are removed, because the link could
                                     // have been recorded under either one.
                                     if (const auto emailUser = self->emailUserInfo();
                                         emailUser && emailUser->emailAddress) {
                                       self->setEmailAccountUnlinkedWithFacebook(emailUser->emailAddress);
                                     }
                                     if (const auto user = self->facebookUserInfo(); user && user->emailAddress) {
                                       self->setEmailAccountUnlinkedWithFacebook(user->emailAddress);
                                     }
                                   }
                                   if (completion) completion(true, kLinkStatusSuccess, std::nullopt);
                                 });
}

// Sign-out

void ZMSession::logoutAndWipeUserData() {
  NS_ASSERT_MAIN_THREAD();
  // The providers are signed out first. The session fields are cleared only after the keychain and
  // defaults entries are removed.
  emailSession_->logout();
  facebookConnection_->disconnect();

  // Only an I/O failure is logged; any other non-success status, such as no stored item, passes
  // silently.
  if (sys::Keychain::deleteGenericPassword(sessionTokenKeychainService(), kSessionTokenKey) ==
      sys::KeychainStatus::IOError) {
    ns::logf("***ZMSession: Could not remove the stored session token.");
  }
  ns::UserDefaults::standard().removeObjectForKey(kSavedZarnIDKey);
  {
    std::lock_guard lock(mutex_);
    sessionToken_ = ns::Secret();
    // The token and id become empty together, so isLoggedIntoZARN() turns false in one step for
    // other threads.
    zarnID_.reset();
  }
  // This date is what beenLongTimeSinceLastLogout() measures against.
  ns::UserDefaults::standard().setDate(ns::Clock::current().now(), kLastLogoutDateKey);
  ns::UserDefaults::standard().synchronize();

  ns::UserDefaults::standard().removeObjectForKey(kLinkedAccountInfoKey);
  ns::UserDefaults::standard().synchronize();

  facebookConnection_->setRequestSessionToken(true);
  // Posted last, so observers see a fully signed-out session and an empty linking table.
  ns::NotificationCenter::defaultCenter().post(kZMUserDidLogOutToZarnNotification);
}

// Facade operations with a little logic of their own

std::shared_ptr<ZMFacebookUser> ZMSession::facebookUserInfo() const {
  // The connection's live profile wins. Otherwise a new object is built from the stored dictionary
  // on each call, and a null stored value gives nullptr.
  if (auto user = facebookConnection_->userInfo()) return user;
  const ns::Value stored = facebookConnection_->facebookUserInfo();
  if (stored.is_null()) return nullptr;
  return ZMFacebookUser::initWithDictionary(stored);
}

std::shared_ptr<ZMEmailUser> ZMSession::emailUserInfo() const {
  if (!isLoggedIntoZARN()) return nullptr;
  // Only the sign-in check guards this; what unarchive returns for a missing or malformed value
  // decides the rest.
  return ZMEmailUser::unarchive(ns::UserDefaults::standard().objectForKey(kEmailUserKey));
}

void ZMSession::connectToFacebook(ConnectCompletion completion) {
  NS_ASSERT_MAIN_THREAD();
  // The completion is copied into each lambda, and the same failure lambda fills both failure
  // slots. Either path reports (false, 1), and success reports (true, 0).
  auto failed = [completion] {
    if (completion) completion(false, kLinkStatusFacebookConnectionFailed);
  };
  facebookConnection_->connectWithCompletionBlock(
      [completion] {
        if (completion) completion(true, kLinkStatusSuccess);
      },
      failed, failed, std::nullopt);
}

// Forwarded to the e-mail provider

void ZMSession::isUsernameAvailable(const std::string& username, ZMEmailSession::AvailabilityHandler completionHandler,
                                    ZMEmailSession::ErrorBlock errorBlock) {
  emailSession_->isUsernameAvailable(username, std::move(completionHandler), std::move(errorBlock));
}

void ZMSession::isEmailAvailable(const std::string& email, ZMEmailSession::EmailAvailabilityHandler completionHandler,
                                 ZMEmailSession::ErrorBlock errorBlock) {
  emailSession_->isEmailAvailable(email, std::move(completionHandler), std::move(errorBlock));
}

void ZMSession::registerWithUsername(const std::string& username, const ns::Secret& password, const std::string& email,
                                     const std::string& birthday, const std::string& firstName,
                                     const std::string& lastName, const std::string& gender, const ns::Secret& fbToken,
                                     ZMEmailSession::SuccessBlock successBlock,
                                     ZMEmailSession::FailureBlock failureBlock) {
  NS_ASSERT_MAIN_THREAD();
  emailSession_->registerWithUsername(username, password, email, birthday, firstName, lastName, gender, fbToken,
                                      std::move(successBlock), std::move(failureBlock));
}

void ZMSession::loginWithEmail(const std::string& email, const ns::Secret& password,
                               ZMEmailSession::SuccessBlock successBlock, ZMEmailSession::FailureBlock failureBlock) {
  NS_ASSERT_MAIN_THREAD();
  emailSession_->loginWithEmail(email, password, std::move(successBlock), std::move(failureBlock));
}

void ZMSession::resetPasswordForEmail(const std::string& email, ZMEmailSession::SuccessBlock successBlock,
                                      ZMEmailSession::FailureBlock failureBlock) {
  emailSession_->resetPasswordForEmail(email, std::move(successBlock), std::move(failureBlock));
}

void ZMSession::resendVerificationForEmail(const std::string& email, ZMEmailSession::SuccessBlock successBlock,
                                           ZMEmailSession::FailureBlock failureBlock) {
  emailSession_->resendVerificationForEmail(email, std::move(successBlock), std::move(failureBlock));
}

// Forwarded to the Facebook connection

void ZMSession::loginFromFacebookWithCompletion(ZMFacebookConnection::LoginCompletion completion) {
  facebookConnection_->loginFromFacebookWithCompletion(std::move(completion));
}

void ZMSession::authenticationFromFacebookWithCompletion(ZMFacebookConnection::AuthenticationCompletion completion) {
  facebookConnection_->authenticationFromFacebookWithCompletion(std::move(completion));
}

bool ZMSession::attemptSilentFacebookConnection() { return facebookConnection_->attemptSilentFacebookConnection(); }

void ZMSession::renewFacebookCredentials() { facebookConnection_->renewFacebookCredentials(); }

bool ZMSession::isConnectedToFacebook() const { return facebookConnection_->isConnected(); }

ns::Secret ZMSession::facebookAccessToken() const { return facebookConnection_->facebookAccessToken(); }

std::shared_ptr<facebook::LegacyFacade> ZMSession::facebookDeprecated() const {
  return facebookConnection_->facebookDeprecated();
}

bool ZMSession::isFacebookSocialEnabled() const { return facebookConnection_->isSocialEnabled(); }

void ZMSession::setIsFacebookSocialEnabled(bool enabled) { facebookConnection_->setIsSocialEnabled(enabled); }

// Forwarded to the Last.fm session

bool ZMSession::isConnectedToLastFm() const { return lastFMSession_->isLoggedIn(); }

std::int64_t ZMSession::lastFmState() const { return lastFMSession_->lastFMState(); }

void ZMSession::setLastFmState(std::int64_t state) { lastFMSession_->setLastFMState(state); }

bool ZMSession::isLastFmScrobblingEnabled() const { return lastFMSession_->isScrobbling(); }

void ZMSession::setIsLastFmScrobblingEnabled(bool enabled) { lastFMSession_->setIsScrobblingOn(enabled); }

void ZMSession::connectWithLastFmWithUsername(const std::string& username, const ns::Secret& password,
                                              ZMLastFMSession::LoginCompletion completion) {
  NS_ASSERT_MAIN_THREAD();
  lastFMSession_->loginWithUsername(username, password, std::move(completion));
}

void ZMSession::logoutFromLastFm() { lastFMSession_->logout(); }

// Forwarded to the Google+ session

bool ZMSession::isConnectedToGooglePlus() const { return googlePlusSession_->isConnected(); }

void ZMSession::verifyConnectionToGooglePlus(ZMGooglePlusSession::SignInCompletion completion) {
  NS_ASSERT_MAIN_THREAD();
  googlePlusSession_->verifySignIn(std::move(completion));
}

bool ZMSession::shareURLToGooglePlus(const std::optional<ns::URL>& url,
                                     ZMGooglePlusSession::ShareCompletion completionBlock) {
  return googlePlusSession_->shareURL(url, std::move(completionBlock));
}

// Forwarded to the Twitter connection

bool ZMSession::isZarnTwitterAppAuthenticated() const { return !twitterConnection_->bearerToken().empty(); }

void ZMSession::authenticationApplicationWithTwitter(ZMTwitterConnection::AuthenticationCompletion completion) {
  twitterConnection_->authenticateApplicationWithCompletion(std::move(completion));
}

void ZMSession::getUserTwitterStatusesFromTimeline(const std::string& screenName,
                                                   ZMTwitterConnection::StatusesCompletion completion) {
  // A non-empty name goes straight to the Twitter connection, which then owns the completion.
  if (!screenName.empty()) {
    twitterConnection_->getStatusForUser(screenName, std::move(completion));
    return;
  }
  // With no completion there is no one to tell, so an empty name does nothing.
  if (!completion) return;
  // The failure is delivered asynchronously on the main queue, never inside this call, and an
  // empty value stands in for the statuses.
  ns::dispatchMain([completion = std::move(completion)] {
    completion(false, ZMError::errorWithCode(ZMError::kInvalidArgumentsCode, "No Twitter account name."), ns::Value());
  });
}
