#pragma once
// The Facebook client's active session: one per process, opened with read permissions and a flag
// saying whether the sign-in interface may show, and reporting each change of state to the
// handler of the open that started it.
//
// Nothing here reaches Facebook. The token of the last sign-in lives in the keychain (service:
// the bundle identifier with ".facebook"; account "accessToken"), with its expiry, so it survives
// restarts:
// - an open with a cached token that has not expired opens at once (state Open) and answers true;
// - otherwise, when the sign-in interface may show, the application leaves for Facebook's sign-in
//   page (handed to the system through ui::Application::openURL, where tests read it), the state
//   is CreatedOpening, and the open ends when the return link reaches handleOpenURL:
//   "fb<app id>://authorize#access_token=...&expires_in=<seconds>" opens (and caches the token),
//   "...?error=access_denied&error_reason=user_denied" is a cancel, any other "error" a failed
//   sign-in, both with state ClosedLoginFailed; a return link no open waits for is ignored;
// - otherwise it answers false and nothing happens.
// closeAndClearTokenInformation closes the session and forgets the token, cached one included.
//
// Handler calls arrive on the main queue, never before the call that caused them returns. Each
// open starts a new generation: what the session of an earlier open would still report is dropped,
// so a handler never hears about a session that a newer open replaced. Main thread only.
//
//   auto& session = facebook::Session::activeSession();
//   session.openActiveSessionWithReadPermissions({"email"}, true, [](auto& s, auto state, auto& error) { ... });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Secret.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/vendor/facebook/Error.h"

namespace facebook {

// Who sees what the application posts for the user.
enum class DefaultAudience { None, OnlyMe, Friends, Everyone };

// How the person answers a request for more permissions (scripted by tests).
enum class PermissionAnswer { Granted, Refused, Failed };

enum class SessionState {
  Created,
  CreatedTokenLoaded,
  CreatedOpening,
  Open,
  OpenTokenExtended,
  ClosedLoginFailed,
  Closed,
};

class Session : public std::enable_shared_from_this<Session> {
public:
  using StateHandler = std::function<void(Session& session, SessionState state, const std::optional<Error>& error)>;
  using PermissionsHandler = std::function<void(Session& session, const std::optional<Error>& error)>;

  static Session& activeSession();
  // The application's Facebook id: the setting "facebookAppId".
  static std::string defaultAppID();

  // Opens the session (see above); true when it opened at once from the cached token.
  bool openActiveSessionWithReadPermissions(std::vector<std::string> permissions, bool allowLoginUI,
                                            StateHandler handler);
  SessionState state() const { return state_; }
  bool isOpen() const { return state_ == SessionState::Open || state_ == SessionState::OpenTokenExtended; }
  // Reported to the handler when the session was open or opening.
  void closeAndClearTokenInformation();
  // The same, keeping the cached token for the next open (the application is ending).
  void close();
  // The application became active again. A sign-in still waiting for its return link then ends as
  // cancelled: the person came back from Facebook's page without one.
  void handleDidBecomeActive();

  // The open session's token and its expiry; empty while not open.
  const ns::Secret& accessToken() const { return accessToken_; }
  std::optional<ns::WallTime> expirationDate() const { return expirationDate_; }
  std::string appID() const { return defaultAppID(); }
  const std::vector<std::string>& permissions() const { return permissions_; }

  // Asks the person for more publish permissions, posted to `audience`. The handler hears, on the
  // main queue and never before the call returns, no error when they were granted (they join
  // `permissions`), else the error: a refusal is a cancelled login, a session that is not open a
  // failed one. Unscripted, the person grants them.
  void requestNewPublishPermissions(std::vector<std::string> permissions, DefaultAudience audience,
                                    PermissionsHandler handler);

  // Facebook's return link; true when it ended the sign-in under way.
  bool handleOpenURL(const std::string& url);
  // The scheme of the return links: "fb" and the application id.
  static std::string returnURLScheme();
  // The address of Facebook's sign-in page for these permissions, and that page's address without them.
  static std::string loginDialogURL(const std::vector<std::string>& permissions);
  static std::string_view loginDialogAddress();

  // Tests.
  struct OpenRequest {
    std::vector<std::string> permissions;
    bool allowLoginUI = false;
    bool operator==(const OpenRequest&) const = default;
  };
  const std::vector<OpenRequest>& openRequestsForTesting() const { return openRequests_; }
  struct PublishRequest {
    std::vector<std::string> permissions;
    DefaultAudience audience = DefaultAudience::None;
    bool operator==(const PublishRequest&) const = default;
  };
  const std::vector<PublishRequest>& publishRequestsForTesting() const { return publishRequests_; }
  // How every later request for publish permissions ends.
  void setPublishPermissionAnswerForTesting(PermissionAnswer answer) { publishAnswer_ = answer; }
  bool isWaitingForLoginForTesting() const { return waitingForLogin_; }
  // As if the user had signed in earlier: the token is cached.
  static void cacheTokenForTesting(const ns::Secret& token, ns::WallTime expirationDate);
  // The sign-in under way (or the session) ends so: open with this token (which is cached),
  // closed after a failed sign-in with no error, or failed with `error`.
  void openWithTokenForTesting(const ns::Secret& token, ns::WallTime expirationDate);
  void closeLoginFailedForTesting();
  void failWithErrorForTesting(Error error);

private:
  void open(const ns::Secret& token, ns::WallTime expirationDate);
  void loginFailed(std::optional<Error> error);
  void report(SessionState state, std::optional<Error> error);

  SessionState state_ = SessionState::Created;
  ns::Secret accessToken_;
  std::optional<ns::WallTime> expirationDate_;
  std::vector<std::string> permissions_;
  StateHandler handler_;
  std::uint64_t generation_ = 0;
  bool waitingForLogin_ = false;
  std::vector<OpenRequest> openRequests_;
  std::vector<PublishRequest> publishRequests_;
  PermissionAnswer publishAnswer_ = PermissionAnswer::Granted;
};

}  // namespace facebook
