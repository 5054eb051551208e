/*
 * Keeps the process's Facebook session: its open, token and expiry, the keychain copy of the
 * token, and the reports sent to the open's handler. An open first tries the cached token.
 * Otherwise it may hand the sign-in page's address to the system and wait. handleOpenURL or
 * handleDidBecomeActive then ends that wait through open() or loginFailed(). Each change of state
 * that is reported goes through report(), which posts the handler call to the main queue, tagged
 * with the generation of the open that set the handler.
 */
#include "platform/vendor/facebook/Session.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/system/Keychain.h"
#include "platform/ui/Application.h"

namespace facebook {

namespace {

constexpr std::string_view kAppIdSetting = "facebookAppId";
constexpr std::string_view kTokenAccount = "accessToken";
constexpr std::string_view kLoginDialog = "https://m.facebook.com/dialog/oauth";

std::string keychainService() { return ns::Bundle::mainBundle().bundleIdentifier() + ".facebook"; }

// The whole seconds since 1970 of a wall time, and back.
std::int64_t toEpochSeconds(ns::WallTime time) {
  // The value is truncated to whole seconds, so a time that is stored and read back may come back
  // up to a second earlier.
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}
ns::WallTime fromEpochSeconds(std::int64_t seconds) { return ns::WallTime(std::chrono::seconds(seconds)); }

struct CachedToken {
  ns::Secret token;
  ns::WallTime expirationDate;
};

void storeCachedToken(const ns::Secret& token, ns::WallTime expirationDate) {
  // The stored item is JSON holding the revealed token and the expiry in epoch seconds, the form
  // usableCachedToken reads back.
  const ns::Value item{{"token", token.reveal()}, {"expires", toEpochSeconds(expirationDate)}};
  if (sys::Keychain::setGenericPassword(keychainService(), kTokenAccount, ns::writeJSON(item)) !=
      sys::KeychainStatus::Success) {
    // A failure to store is only logged: the session that just opened stays open.
    ns::logf("Facebook session: the token could not be cached; the next launch signs in again.");
  }
}

// The cached token when there is one that has not expired.
std::optional<CachedToken> usableCachedToken() {
  const auto stored = sys::Keychain::genericPassword(keychainService(), kTokenAccount);
  if (!stored) return std::nullopt;
  const ns::JSONResult item = ns::readJSON(*stored);
  // An item that is unreadable, or whose JSON is not an object, counts as no cached token.
  if (!item || !item.value.is_object()) return std::nullopt;
  CachedToken cached{ns::Secret(ns::stringForKey(item.value, "token").value_or("")),
                     fromEpochSeconds(ns::integerForKey(item.value, "expires"))};
  // The comparison is <=, so a token that expires exactly now is already unusable.
  if (cached.token.empty() || cached.expirationDate <= ns::Clock::current().now()) return std::nullopt;
  return cached;
}

// The "name=value" pairs of a query or fragment, percent escapes removed.
std::optional<std::string> parameter(std::string_view pairs, std::string_view name) {
  // For "access_token=abc&expires_in=60" and the name "expires_in", the first pair does not match
  // and is removed; the second returns "60". A pair without '=' is skipped. A value whose escapes
  // fail to decode gives an empty string.
  while (!pairs.empty()) {
    const std::size_t end = pairs.find('&');
    const std::string_view pair = pairs.substr(0, end);
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) {
      return ns::percentDecode(pair.substr(eq + 1)).value_or(std::string());
    }
    if (end == std::string_view::npos) break;
    pairs.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace

Session& Session::activeSession() {
  static ns::SingletonHolder<Session> holder;
  return holder.get();
}

std::string Session::defaultAppID() { return ns::Settings::string(kAppIdSetting); }

std::string Session::returnURLScheme() { return "fb" + defaultAppID(); }

std::string_view Session::loginDialogAddress() { return kLoginDialog; }

std::string Session::loginDialogURL(const std::vector<std::string>& permissions) {
  std::string scope;
  // Joins the permissions with commas: {"email", "user_likes"} gives "email,user_likes". No
  // permissions give an empty scope.
  for (auto& permission : permissions) scope += (scope.empty() ? "" : ",") + permission;
  return ns::UrlBuilder(kLoginDialog)
      .query("client_id", defaultAppID())
      .query("redirect_uri", returnURLScheme() + "://authorize")
      .query("scope", scope)
      .query("type", "user_agent")
      .query("display", "touch")
      .string();
}

bool Session::openActiveSessionWithReadPermissions(std::vector<std::string> permissions, bool allowLoginUI,
                                                   StateHandler handler) {
  // Every open is recorded for tests, including opens answered from the cache.
  openRequests_.push_back({permissions, allowLoginUI});
  // The generation is bumped before anything can report, so reports still queued for the previous
  // open's handler are dropped.
  ++generation_;
  permissions_ = std::move(permissions);
  handler_ = std::move(handler);
  // The previous open's token and wait are cleared, so an open that fails to sign in leaves
  // nothing behind.
  waitingForLogin_ = false;
  accessToken_ = ns::Secret();
  expirationDate_.reset();

  if (const auto cached = usableCachedToken()) {
    // Even this immediate open reaches the handler only later, through the main queue.
    open(cached->token, cached->expirationDate);
    return true;
  }
  if (!allowLoginUI) {
    // No sign-in interface is allowed and no token is cached: the state becomes Created and
    // nothing is reported.
    state_ = SessionState::Created;
    return false;
  }
  state_ = SessionState::CreatedOpening;
  waitingForLogin_ = true;
  // This reads permissions_ because the parameter was moved into it above.
  ui::Application::sharedApplication().openURL(loginDialogURL(permissions_));
  return false;
}

void Session::closeAndClearTokenInformation() {
  sys::Keychain::deleteGenericPassword(keychainService(), kTokenAccount);
  accessToken_ = ns::Secret();
  expirationDate_.reset();
  waitingForLogin_ = false;
  // This is read before state_ changes to Closed, because isOpen() depends on state_.
  const bool wasOpenOrOpening = isOpen() || state_ == SessionState::CreatedOpening;
  state_ = SessionState::Closed;
  // A session that was only Created, or was already closed or failed, reports nothing.
  if (wasOpenOrOpening) report(SessionState::Closed, std::nullopt);
}

void Session::close() {
  accessToken_ = ns::Secret();
  expirationDate_.reset();
  waitingForLogin_ = false;
  const bool wasOpenOrOpening = isOpen() || state_ == SessionState::CreatedOpening;
  state_ = SessionState::Closed;
  if (wasOpenOrOpening) report(SessionState::Closed, std::nullopt);
}

void Session::handleDidBecomeActive() {
  // When no sign-in is pending, becoming active changes nothing.
  if (waitingForLogin_) loginFailed(Error::userCancelledLogin());
}

bool Session::handleOpenURL(const std::string& url) {
  const auto parsed = ns::URL::parse(url);
  // A link with another scheme or host is answered false and left untouched.
  if (!parsed || parsed->scheme() != returnURLScheme() || parsed->host() != "authorize") return false;
  if (!waitingForLogin_) {
    ns::logf("Facebook session: a return link arrived with no sign-in waiting for it; ignored.");
    return false;
  }
  const std::string& fragment = parsed->fragment();
  // An empty access_token counts as absent, and the link falls through to the error branch.
  if (const auto token = parameter(fragment, "access_token"); token && !token->empty()) {
    // An absent, non-numeric or non-positive expires_in gives an expiry of now. The session then
    // opens, but its cached token is already unusable at the next open. "expires_in=3600" gives
    // now plus an hour.
    const std::int64_t expiresIn = ns::integerValue(ns::Value(parameter(fragment, "expires_in").value_or("0")));
    open(ns::Secret(*token), ns::Clock::current().now() + std::chrono::seconds(expiresIn > 0 ? expiresIn : 0));
    // This is read after open(), which has just set expirationDate_.
    storeCachedToken(accessToken_, *expirationDate_);
    return true;
  }
  const std::string query = parsed->query();
  // error_reason wins over error. When neither is present, the failure below is "no access token".
  const std::string reason = parameter(query, "error_reason").value_or(parameter(query, "error").value_or(""));
  if (reason == "user_denied") {
    loginFailed(Error::userCancelledLogin());
  } else {
    loginFailed(Error::loginFailed(reason.empty() ? "no access token" : reason));
  }
  return true;
}

void Session::requestNewPublishPermissions(std::vector<std::string> permissions, DefaultAudience audience,
                                           PermissionsHandler handler) {
  // Recorded before the checks, so refused and failed requests are listed too.
  publishRequests_.push_back({permissions, audience});
  std::optional<Error> error;
  if (!isOpen()) {
    error = Error::loginFailed("the session is not open");
  } else if (publishAnswer_ == PermissionAnswer::Refused) {
    error = Error::userCancelledLogin();
  } else if (publishAnswer_ == PermissionAnswer::Failed) {
    error = Error::loginFailed("the permissions could not be granted");
  } else {
    for (auto& permission : permissions) {
      // Only permissions not yet held are added. A duplicate keeps its first position.
      if (std::find(permissions_.begin(), permissions_.end(), permission) == permissions_.end()) {
        permissions_.push_back(std::move(permission));
      }
    }
  }
  // Without a handler, granted permissions still join the list; nothing is posted.
  if (!handler) return;
  ns::dispatchMain(
      [weak = std::weak_ptr<Session>(weak_from_this()), handler = std::move(handler), error = std::move(error)] {
        // The handler runs only while the session still lives. Unlike report(), there is no
        // generation check.
        if (const auto self = weak.lock()) handler(*self, error);
      });
}

void Session::cacheTokenForTesting(const ns::Secret& token, ns::WallTime expirationDate) {
  storeCachedToken(token, expirationDate);
}

void Session::openWithTokenForTesting(const ns::Secret& token, ns::WallTime expirationDate) {
  open(token, expirationDate);
  storeCachedToken(token, expirationDate);
}

void Session::closeLoginFailedForTesting() { loginFailed(std::nullopt); }

void Session::failWithErrorForTesting(Error error) { loginFailed(std::move(error)); }

void Session::open(const ns::Secret& token, ns::WallTime expirationDate) {
  // Clearing the wait first means a later return link is ignored instead of opening the session
  // twice.
  waitingForLogin_ = false;
  accessToken_ = token;
  expirationDate_ = expirationDate;
  state_ = SessionState::Open;
  report(SessionState::Open, std::nullopt);
}

void Session::loginFailed(std::optional<Error> error) {
  waitingForLogin_ = false;
  // A failed sign-in leaves no token or expiry, so accessToken() is empty as long as the session
  // is not open.
  accessToken_ = ns::Secret();
  expirationDate_.reset();
  state_ = SessionState::ClosedLoginFailed;
  report(SessionState::ClosedLoginFailed, std::move(error));
}

void Session::report(SessionState state, std::optional<Error> error) {
  // Without a handler the state still changes, but nothing is posted.
  if (!handler_) return;
  ns::dispatchMain([weak = std::weak_ptr<Session>(weak_from_this()), generation = generation_, handler = handler_,
                    state, error = std::move(error)] {
    const auto self = weak.lock();
    // The call is dropped when the session is gone or a newer open has bumped the generation. The
    // handler used is the copy taken when report() ran.
    if (!self || self->generation_ != generation) return;
    handler(*self, state, error);
  });
}

}  // namespace facebook
