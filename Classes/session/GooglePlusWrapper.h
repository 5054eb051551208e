#pragma once
// The Google+ sign-in and share wrapper behind ZMGooglePlus (the shared one the sharing service
// uses) and ZMGooglePlusSession (the session facade's own). Creating one configures the one
// process-wide Google+ sign-in object: the client id ("googlePlusClientId" of the settings), the
// scopes plus.login then plus.me, and the new wrapper as its delegate, so the wrapper made last
// hears the sign-in's callbacks.
//
// Blocks are one-shot: a pending sign-in block runs once with the outcome (a disconnect ends it
// with false) and a newer verifySignIn ends the one it replaces with false; the same holds for
// share blocks. Log lines begin "***ZMGooglePlusSession: " in both classes. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/URL.h"
#include "platform/vendor/googleplus/SignIn.h"

class GooglePlusWrapper {
public:
  using SignInCompletion = std::function<void(bool success)>;
  using ShareCompletion = std::function<void(bool shared)>;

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

  ShareCompletion shareCompletionBlock_;
  SignInCompletion signInCompletionBlock_;
  // The SDK keeps its delegates weakly; this one lives exactly as long as the wrapper.
  std::shared_ptr<Delegate> delegate_;
};
