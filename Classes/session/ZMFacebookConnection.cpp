/*
 * Signs in with Facebook and then exchanges the Facebook token for a session of the service.
 * connectWithCompletionBlock stores the caller's blocks and opens the active Facebook session, on
 * system 6 and later only after the device account store has answered. State changes arrive at
 * sessionStateChanged; an open session starts a profile request, whose reply builds the Facebook
 * user and runs the completion block. Errors pass through handleAuthError, which may reopen the
 * session while takeRetry allows, and through runFailureBlock. The two exchange methods post the
 * stored access token to the service and pass the reply to acceptSessionReply.
 */
#include "Classes/session/ZMFacebookConnection.h"

#include <utility>
#include <vector>

#include "Classes/api/AccountRequests.h"
#include "Classes/api/CoreAnalytics.h"
#include "Classes/api/ZMError.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/interface/StandardAlerts.h"
#include "Classes/model/SystemVersion.h"
#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "platform/vendor/facebook/GraphRequest.h"
#include "platform/vendor/facebook/LegacyFacade.h"
#include "platform/vendor/facebook/Session.h"

namespace {

// What the device's Facebook account is asked for, and what the session reads.
constexpr std::string_view kAccountPermissions = "email,user_birthday,user_interests,user_likes,read_friendlists";
// The permissions asked for each time the active session is opened, with or without login UI.
const std::vector<std::string> kReadPermissions = {"email", "user_about_me", "user_birthday"};

constexpr std::string_view kLoginEvent = "facebook_login";
// The timed event that reportSessionRequestFailed ends with the result "zarnSessionRequestFailed".
constexpr std::string_view kSessionRequestFailedEvent = "facebook_5login";

// Splits at every comma, keeping empty parts: "a,b" gives "a" and "b", "a," gives "a" and an empty
// part, and an empty text gives one empty part; kAccountPermissions gives its five permissions.
std::vector<std::string> splitAtCommas(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t comma = text.find(',');
    parts.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

facebook::Session& activeSession() { return facebook::Session::activeSession(); }

// Used only for the log line of an unexpected error category in handleAuthError.
std::string describe(const facebook::Error& error) {
  return fmt::format("Error Domain={} Code={} \"{}\"", error.domain, error.code, error.localizedDescription);
}

// An alert titled "Error" with the message and a single OK button.
void showErrorAlert(std::string_view message) {
  ui::AlertView::create("Error", std::string(message), {}, "OK", {})->show();
}

void reportSessionRequestFailed() {
  CoreAnalytics::current()->endTimedEvent(std::string(kSessionRequestFailedEvent), "result",
                                          "zarnSessionRequestFailed");
}

// A reply without "result" gives a default Value, so the completion blocks always receive a value.
ns::Value resultOf(const ns::Value& reply) {
  const ns::Value* result = ns::member(reply, "result");
  return result ? *result : ns::Value();
}

// The exchange's verdict that the Facebook token is no good (its "valid_facebook_token" given and false).
bool refusesTheToken(const ns::Value& result) {
  // A result without the key is not a refusal: {"valid_facebook_token": false} gives true, {}
  // gives false.
  return result.is_object() && ns::member(result, "valid_facebook_token") &&
         !ns::boolForKey(result, "valid_facebook_token");
}

}  // namespace

ZMFacebookConnection::ZMFacebookConnection() = default;
ZMFacebookConnection::~ZMFacebookConnection() = default;

// Connecting

void ZMFacebookConnection::connectWithCompletionBlock(Block completionBlock, Block failureBlock, Block cancelledBlock,
                                                      const std::optional<std::string>& analyticsSource) {
  // A missing block logs and returns before any stored block is replaced, so an earlier connect
  // keeps its blocks.
  if (!completionBlock) {
    ns::logf("***ZMFacebookSession: Failed to connect. Completion block is NULL!");
    return;
  }
  if (!failureBlock) {
    ns::logf("***ZMFacebookSession: Failed to connect. Failure block is NULL!");
    return;
  }
  if (!cancelledBlock) {
    ns::logf("***ZMFacebookSession. Failed to connect. Cancelled block is NULL!");
    return;
  }
  // The blocks of an earlier connect that never ended end now, as a failure: each caller hears once.
  Block superseded = std::exchange(failureBlock_, std::move(failureBlock));
  completionBlock_ = std::move(completionBlock);
  cancelledBlock_ = std::move(cancelledBlock);
  // The old failure block is taken out and run directly, after the new blocks are stored, rather
  // than through runFailureBlock, which would clear the new ones.
  if (superseded) superseded();

  // An absent or empty source logs no analytics event.
  if (analyticsSource && !analyticsSource->empty()) {
    CoreAnalytics::current()->logEvent(std::string(kLoginEvent), "source", *analyticsSource, true);
  }
  // Before system 6 the session opens at once with login UI; from 6 on the device's Facebook
  // account is asked for first.
  if (zarn::systemIsAtLeast6()) {
    requestDeviceAccountAccess();
  } else {
    openSessionWithAllowLoginUI(true);
  }
}

void ZMFacebookConnection::requestDeviceAccountAccess() {
  // Created on first use and kept, shared with renewFacebookCredentials.
  if (!accountStore_) accountStore_ = std::make_shared<sys::AccountStore>();
  const sys::FacebookAccessOptions options{facebook::Session::defaultAppID(), splitAtCommas(kAccountPermissions),
                                           sys::FacebookAudience::Everyone};
  accountStore_->requestAccessToAccountsWithType(
      sys::kAccountTypeFacebook, options,
      [weak = weak_from_this()](bool granted, const std::optional<sys::AccountsError>& error) {
        // The accounts' own queue: nothing is touched here but copies.
        std::string answer = granted ? "granted" : error ? "failed: " + error->description : "refused";
        // Back on the main queue, the answer is dropped if the connection is gone by then.
        ns::dispatchMain([weak, answer = std::move(answer)] {
          const auto self = weak.lock();
          if (!self) return;
          ns::logf("***ZMFacebookSession: Facebook account access {}.", answer);
          // Whatever the answer, the session opens (a refused or missing device account leaves the
          // sign-in to Facebook's own interface).
          self->pendingOpen_ =
              ns::Timer::scheduledTimer(kOpenDelayAfterAccountsAnswerSeconds, false,
                                        ns::bindWeak(weak, &ZMFacebookConnection::openSessionWithAllowLoginUI, true));
        });
      });
}

// Opens without login UI; the return value is the active session's own answer to the opening.
bool ZMFacebookConnection::attemptSilentFacebookConnection() { return openSessionWithAllowLoginUI(false); }

bool ZMFacebookConnection::openSessionWithAllowLoginUI(bool allowLoginUI) {
  // A profile reply for an earlier opening no longer counts.
  profileRequest_.cancel();
  return activeSession().openActiveSessionWithReadPermissions(
      kReadPermissions, allowLoginUI, ns::bindWeak(weak_from_this(), &ZMFacebookConnection::sessionStateChanged));
}

void ZMFacebookConnection::sessionStateChanged(facebook::Session& session, facebook::SessionState state,
                                               const std::optional<facebook::Error>& error) {
  // Any reported error runs the failure block whatever the state, after handleAuthError has had
  // its turn.
  if (error) {
    handleAuthError(*error);
    runFailureBlock();
    return;
  }
  switch (state) {
    // A failed login clears the token and fails; a plain close only clears the token and runs no
    // block; other states are ignored.
    case facebook::SessionState::ClosedLoginFailed:
      session.closeAndClearTokenInformation();
      runFailureBlock();
      break;
    case facebook::SessionState::Closed:
      session.closeAndClearTokenInformation();
      break;
    case facebook::SessionState::Open:
      sessionDidOpen(session);
      break;
    default:
      break;
  }
}

void ZMFacebookConnection::sessionDidOpen(facebook::Session& session) {
  // The older facade follows every opening, so that feed dialogs never post with a stale token.
  if (!facebookDeprecated_) facebookDeprecated_ = std::make_shared<facebook::LegacyFacade>(session.appID());
  facebookDeprecated_->setAccessToken(session.accessToken());
  facebookDeprecated_->setExpirationDate(session.expirationDate());

  // Kept for the two exchanges with the service, which post it as "accessToken".
  facebookAccessToken_ = session.accessToken();
  // The log gets ns::redact::presence of the token rather than the token itself.
  ns::logf("facebook access token: {}", ns::redact::presence(facebookAccessToken_));

  // Held so that a new opening, disconnect or forgetToken can cancel a reply that no longer
  // applies.
  profileRequest_ = facebook::GraphRequest::requestForMe(facebookAccessToken_)
                        .start(ns::bindWeak(weak_from_this(), &ZMFacebookConnection::profileRequestDidFinish));
}

void ZMFacebookConnection::profileRequestDidFinish(const ns::Value& result,
                                                   const std::optional<facebook::Error>& error) {
  if (error) {
    // Graph error 190 is handled apart from handleAuthError: with a retry left the session reopens
    // with login UI, no alert shows and no block runs, so the stored blocks wait for the new
    // opening's outcome.
    if (error->graphErrorValue("code") == 190) {
      if (takeRetry()) {
        openSessionWithAllowLoginUI(true);
        return;
      }
      ns::logf("***ZMFacebookSession: Facebook still refuses the token and no retry is left.");
      runFailureBlock();
      return;
    }
    handleAuthError(*error);
    runFailureBlock();
    return;
  }

  // A good reply clears the retry history before the profile is even checked.
  clearFBLoginRetryHistory();
  auto user = ZMFacebookUser::initWithDictionary(result);
  // A reply that yields no user alerts, ends the timed event as failed and runs the failure block.
  if (!user) {
    ns::logf("***ZMFacebookSession: The Facebook profile request gave no user.");
    StandardAlerts::current()->showRequestFailedAlert();
    reportSessionRequestFailed();
    runFailureBlock();
    return;
  }
  userInfo_ = std::move(user);
  CoreAnalytics::current()->endTimedEvent(std::string(kLoginEvent), "result", "success");
  // The delegate hears of the connection before the completion block runs.
  if (const auto delegate = delegate_.lock()) delegate->facebookConnectionDidConnectToFacebook();
  runCompletionBlock();
}

// Sign-in errors

bool ZMFacebookConnection::takeRetry() {
  // Two retries are granted: counts 0 and 1 pass and become 1 and 2, and from 2 on it refuses.
  if (numOfFBLoginRetries_ > 1) return false;
  ++numOfFBLoginRetries_;
  return true;
}

void ZMFacebookConnection::handleAuthError(const facebook::Error& error) {
  // Every error leaves a crash-report breadcrumb before any early return.
  crash::Reporter::shared().leaveBreadcrumb("FB Login Failed. Error: " + error.localizedDescription);

  std::string message;
  // When Facebook marks the error for the user, its own message is shown, or nothing when it has
  // none.
  if (error.shouldNotifyUser) {
    if (error.userMessage.empty()) return;
    message = error.userMessage;
  } else {
    switch (error.category) {
      case facebook::ErrorCategory::UserCancelled:
        ns::logf("user cancelled login");
        return;
      case facebook::ErrorCategory::AuthenticationReopenSession:
        // Subcode 458 disconnects fully and explains the removal; other reopen errors clear the
        // token and reopen while retries are left, or tell the user the session has lapsed.
        if (error.graphErrorValue("error_subcode") == 458) {
          disconnect();
          message = kAppRemovedMessage;
        } else if (takeRetry()) {
          activeSession().closeAndClearTokenInformation();
          openSessionWithAllowLoginUI(true);
          return;
        } else {
          message = kSessionNoLongerValidMessage;
        }
        break;
      case facebook::ErrorCategory::Permissions:
        // A retry reopens with login UI; out of retries, the description is shown unless it is
        // empty.
        if (takeRetry()) {
          openSessionWithAllowLoginUI(true);
          return;
        }
        if (error.localizedDescription.empty()) return;
        message = error.localizedDescription;
        break;
      case facebook::ErrorCategory::Retry:
      // Retry and throttling share a path: reopen while retries are left, else the generic
      // Facebook message.
      case facebook::ErrorCategory::Throttling:
        if (takeRetry()) {
          openSessionWithAllowLoginUI(true);
          return;
        }
        message = kFacebookErrorMessage;
        break;
      default:
        ns::logf("Unexpected error:{}", describe(error));
        message = kFacebookErrorMessage;
        break;
    }
  }
  showErrorAlert(message);
}

void ZMFacebookConnection::runCompletionBlock() {
  // Taken out before running, so a block that starts a new connect keeps that connect's blocks;
  // clearing the other two makes every stored block run at most once.
  Block completion = std::exchange(completionBlock_, nullptr);
  failureBlock_ = nullptr;
  cancelledBlock_ = nullptr;
  if (completion) completion();
}

void ZMFacebookConnection::runFailureBlock() {
  // The same for failure: the completion and cancelled blocks are dropped unrun.
  Block failure = std::exchange(failureBlock_, nullptr);
  completionBlock_ = nullptr;
  cancelledBlock_ = nullptr;
  if (failure) failure();
}

// Disconnecting and renewing

void ZMFacebookConnection::disconnect() {
  // State is cleared before the delegate and the notification hear of it, so their handlers see
  // the connection disconnected.
  userInfo_.reset();
  profileRequest_.cancel();
  activeSession().closeAndClearTokenInformation();
  facebookAccessToken_ = ns::Secret();
  if (const auto delegate = delegate_.lock()) delegate->facebookConnectionDidDisconnectFromFacebook();
  ns::NotificationCenter::defaultCenter().post(kFacebookLoggedOutNotification);
}

void ZMFacebookConnection::forgetToken() {
  // Unlike disconnect, the Facebook user stays and neither the delegate nor the notification
  // center hears of it.
  ns::logf("***ZMFacebookSession: the service refused the Facebook token; it is forgotten.");
  profileRequest_.cancel();
  facebookAccessToken_ = ns::Secret();
  activeSession().closeAndClearTokenInformation();
}

void ZMFacebookConnection::renewFacebookCredentials() {
  // Only on system 6 and later, and only when the device holds a Facebook account; the last one
  // listed is renewed.
  if (!zarn::systemIsAtLeast6()) return;
  if (!accountStore_) accountStore_ = std::make_shared<sys::AccountStore>();
  const std::vector<sys::Account> accounts = accountStore_->accountsWithAccountType(sys::kAccountTypeFacebook);
  if (accounts.empty()) return;
  facebookAccount_ = accounts.back();
  accountStore_->renewCredentialsForAccount(
      *facebookAccount_, [](sys::CredentialRenewResult result, const std::optional<sys::AccountsError>& error) {
        std::string line;
        if (result == sys::CredentialRenewResult::Renewed) {
          line = "Renew credential succeeded.";
        } else {
          line = "Renew Facebook Credentials Failed: " +
                 (error ? error->description : std::string("the device refused to renew them."));
        }
        // The outcome is only logged, from the main queue.
        ns::dispatchMain([line = std::move(line)] { ns::log(line); });
      });
}

// The service session from the Facebook token

bool ZMFacebookConnection::acceptSessionReply(const ns::Value& reply) {
  // The reply is logged only at debug level and through ns::redact::json.
  ns::logf(ns::LogLevel::Debug, "Got token. Login complete! log in returns: {}",
           ns::redact::json(ns::writeJSON(reply)));
  const std::string sessionToken = ns::stringForKey(reply, "session_token").value_or("");
  const std::string userID = ns::stringForKey(reply, "user_id").value_or("");
  ns::logf("user id: {}", userID);
  // Both values must be non-empty, a missing key counting as empty; otherwise nothing is handed on
  // and false tells the caller to fail with the null-result error.
  if (sessionToken.empty() || userID.empty()) {
    ns::logf("***ZMFacebookSession: The service's reply holds no session token or user id; not signed in.");
    reportSessionRequestFailed();
    return false;
  }
  CoreAnalytics::current()->endTimedEvent(std::string(kLoginEvent), "result", "success");
  if (const auto delegate = delegate_.lock()) {
    delegate->facebookConnectionDidReceiveSessionToken(ns::Secret(sessionToken), userID);
  }
  // Set only after the delegate has the token, and before the caller's completion and the log-in
  // notification.
  ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
  return true;
}

void ZMFacebookConnection::authenticationFromFacebookWithCompletion(AuthenticationCompletion completion) {
  auto request = ZMRequest::requestWithRelativeURL(accountrequests::facebookAuthenticationPath());
  request->setHttpVerb("POST");
  request->setUseApiProxy(true);
  request->setAddMediaAPIKeyHeader(true);
  request->setReturnFullResultInSuccessBlock(true);
  // With the status code ignored, an HTTP error reply still reaches the success handler and is
  // judged by its "success" field.
  request->setIgnoreStatusCodeReturnSuccessBlock(true);
  request->setPostData(ns::writeJSON(ns::Value{{"accessToken", facebookAccessToken_.reveal()}}));
  // Fire and forget: the session is the connection's own, whatever screen asked.
  request
      ->startAsyncWithCompletion(
          [weak = weak_from_this(), completion](const ns::Value& reply) {
            const auto self = weak.lock();
            if (!self) return;
            // A refusal gives the completion the reply's "status_code" and, when it is text, its
            // "message", through ZMError.
            if (!ns::boolForKey(reply, "success")) {
              // Kept, a refused token would be sent again at every try: the next one asks Facebook afresh.
              if (refusesTheToken(resultOf(reply))) self->forgetToken();
              if (completion) {
                const ns::Value* message = ns::member(reply, "message");
                completion(
                    false, resultOf(reply),
                    ZMError::errorWithCode(
                        ns::integerForKey(reply, "status_code"),
                        message && message->is_string() ? std::optional(message->get<std::string>()) : std::nullopt));
              }
              return;
            }
            if (!self->acceptSessionReply(reply)) {
              if (completion) completion(false, resultOf(reply), ZMError::apiRequestNullResultError());
              return;
            }
            if (completion) completion(true, resultOf(reply), std::nullopt);
            // Posted after the completion, and only on a full success.
            ns::NotificationCenter::defaultCenter().post(kZMUserDidLogInToZarnNotification);
          },
          [completion](const zarn::Error& error) {
            // Request errors end the timed event as failed and reach the completion unchanged,
            // with an empty result.
            reportSessionRequestFailed();
            if (completion) completion(false, ns::Value(), error);
          })
      .detach();
}

void ZMFacebookConnection::loginFromFacebookWithCompletion(LoginCompletion completion) {
  auto request = ZMRequest::requestWithRelativeURL(accountrequests::facebookAuthPath());
  request->setHttpVerb("POST");
  // The token travels only to the secure base.
  request->setSecure(true);
  request->setAddMediaAPIKeyHeader(true);
  // Without the status code ignored, an HTTP error reply reaches the failure handler; otherwise
  // acceptSessionReply alone judges, with no look at "success".
  request->setReturnFullResultInSuccessBlock(true);
  request->setPostData(ns::writeJSON(ns::Value{{"accessToken", facebookAccessToken_.reveal()}}));
  // Fire and forget: the session is the connection's own, whatever screen asked.
  request
      ->startAsyncWithCompletion(
          [weak = weak_from_this(), completion](const ns::Value& reply) {
            const auto self = weak.lock();
            if (!self) return;
            if (!self->acceptSessionReply(reply)) {
              if (completion) completion(false, ZMError::apiRequestNullResultError());
              return;
            }
            if (completion) completion(true, std::nullopt);
            // As with the authentication exchange, posted only after the completion.
            ns::NotificationCenter::defaultCenter().post(kZMUserDidLogInToZarnNotification);
          },
          [completion](const zarn::Error& error) {
            reportSessionRequestFailed();
            if (completion) completion(false, error);
          })
      .detach();
}

// State

bool ZMFacebookConnection::isConnected() const { return activeSession().isOpen(); }

// Read from the user defaults, not from the profile the last connect built.
ns::Value ZMFacebookConnection::facebookUserInfo() const {
  return ns::UserDefaults::standard().dictionaryForKey(kFBUserInfoKey);
}

bool ZMFacebookConnection::isSocialEnabled() const {
  auto& defaults = ns::UserDefaults::standard();
  // Social is on until it is set: an absent key counts as enabled.
  return !defaults.hasKey(kSocialEnabledKey) || defaults.boolForKey(kSocialEnabledKey);
}

void ZMFacebookConnection::setIsSocialEnabled(bool enabled) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setBool(enabled, kSocialEnabledKey);
  // Written out at once rather than at the defaults' next save.
  defaults.synchronize();
}
