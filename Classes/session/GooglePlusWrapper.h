#pragma once
// The Google+ sign-in and share wrapper behind ZMGooglePlus (the shared one the sharing service
// uses) and ZMGooglePlusSession (the session facade's own). Creating one configures the one
// process-wide Google+ sign-in object: the client id ("googlePlusClientId" of the settings), the
// scopes plus.login then plus.me, and the new wrapper as its delegate, so the wrapper made last
// hears the sign-in's callbacks.
//
// Blocks are one-shot: a pending sign-in block runs once with the outcome (Succeeded or Failed; a
// disconnect ends it Failed), and a newer verifySignIn ends the one it replaces as Superseded, the
// caller's "cancelled": the newer caller hears the result, and the replaced one should show no
// failure for a sign-in still under way. The same holds for share blocks (Succeeded: shared).
// Log lines begin "***ZMGooglePlusSession: " in both classes. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/URL.h"
#include "platform/vendor/googleplus/SignIn.h"

// How a sign-in or a share ended for the block that waited for it.
enum class GooglePlusOutcome { Succeeded, Failed, Superseded };

class GooglePlusWrapper {
public:
  using SignInCompletion = std::function<void(GooglePlusOutcome outcome)>;
  using ShareCompletion = std::function<void(GooglePlusOutcome outcome)>;

  GooglePlusWrapper();
  virtual ~GooglePlusWrapper();
  GooglePlusWrapper(const GooglePlusWrapper&) = delete;
  GooglePlusWrapper& operator=(const GooglePlusWrapper&) = delete;

  // Signs in silently when the user authorised the application earlier, else interactively.
  // Without a block it logs and does nothing.
  void verifySignIn(SignInCompletion completion);
  // True when the sign-in holds an authorisation.
  bool isConnected() const;
  // Opens the share dialog for `url` and answers true; without a URL or while not connected it
  // logs and answers false, and the block never runs.
  bool shareURL(const std::optional<ns::URL>& url, ShareCompletion completionBlock);

  // The SDK's callbacks.
  void finishedWithAuth(const std::optional<googleplus::Authentication>& auth,
                        const std::optional<googleplus::Error>& error);
  void didDisconnectWithError(const std::optional<googleplus::Error>& error);
  void finishedSharing(bool shared);

private:
  class Delegate;

  ns::OnceCallback<void(GooglePlusOutcome)> shareCompletionBlock_;
  ns::OnceCallback<void(GooglePlusOutcome)> signInCompletionBlock_;
  // The SDK keeps its delegates weakly; this one lives exactly as long as the wrapper.
  std::shared_ptr<Delegate> delegate_;
};
