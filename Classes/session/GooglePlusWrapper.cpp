/*
 * Bridges the Google+ SDK's callbacks to one pending sign-in block and one pending share block.
 * The constructor configures the shared sign-in object and registers a Delegate that forwards each
 * SDK callback to the wrapper. verifySignIn and shareURL first end any block still waiting as
 * Superseded, then store the new one and start the SDK action. The callbacks later pass the
 * outcome to the stored block through endPending.
 */
#include "Classes/session/GooglePlusWrapper.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/vendor/googleplus/Share.h"

// Holds its wrapper by reference only, so it must not be called after that wrapper is gone.
class GooglePlusWrapper::Delegate : public googleplus::SignInDelegate, public googleplus::ShareDelegate {
public:
  explicit Delegate(GooglePlusWrapper& owner) : owner_(owner) {}
  void finishedWithAuth(const std::optional<googleplus::Authentication>& auth,
                        const std::optional<googleplus::Error>& error) override {
    owner_.finishedWithAuth(auth, error);
  }
  void didDisconnectWithError(const std::optional<googleplus::Error>& error) override {
    owner_.didDisconnectWithError(error);
  }
  void finishedSharing(bool shared) override { owner_.finishedSharing(shared); }

private:
  GooglePlusWrapper& owner_;
};

namespace {

std::string describeGooglePlusError(const std::optional<googleplus::Error>& error) {
  return error ? error->description : std::string("no error");
}

// Ends the pending block, when there is one: the slot is empty before it runs.
void endPending(ns::OnceCallback<void(GooglePlusOutcome)>& pending, GooglePlusOutcome outcome) {
  // The slot is emptied before the block runs, so a block that starts a new sign-in or share can
  // store its new block without that block being overwritten or run here.
  if (auto block = std::move(pending)) block.run(outcome);
}

GooglePlusOutcome outcomeOf(bool succeeded) {
  return succeeded ? GooglePlusOutcome::Succeeded : GooglePlusOutcome::Failed;
}

}  // namespace

GooglePlusWrapper::GooglePlusWrapper() : delegate_(std::make_shared<Delegate>(*this)) {
  auto& signIn = googleplus::SignIn::sharedInstance();
  signIn.setClientID(ns::Settings::string("googlePlusClientId"));
  signIn.setScopes({std::string(googleplus::kScopePlusLogin), std::string(googleplus::kScopePlusMe)});
  signIn.setDelegate(delegate_);
}

GooglePlusWrapper::~GooglePlusWrapper() = default;

void GooglePlusWrapper::verifySignIn(SignInCompletion completion) {
  if (!completion) {
    ns::logf("***ZMGooglePlusSession: Failed to verifySignIn. Completion block is NULL!");
    return;
  }
  // An earlier caller still waiting hears Superseded before its slot is reused, so no stored block
  // is dropped without running.
  endPending(signInCompletionBlock_, GooglePlusOutcome::Superseded);
  signInCompletionBlock_ = std::move(completion);

  auto& signIn = googleplus::SignIn::sharedInstance();
  // Interactive sign-in starts only when the silent attempt cannot start. Both ways report back
  // through finishedWithAuth.
  if (!signIn.trySilentAuthentication()) signIn.authenticate();
}

bool GooglePlusWrapper::isConnected() const { return googleplus::SignIn::sharedInstance().hasAuthInKeychain(); }

bool GooglePlusWrapper::shareURL(const std::optional<ns::URL>& url, ShareCompletion completionBlock) {
  if (!url) {
    ns::logf("***ZMGooglePlusSession: Failed to share. No URL to share.");
    return false;
  }
  if (!isConnected()) {
    ns::logf("***ZMGooglePlusSession: Failed to share. Not connected to Google+.");
    return false;
  }
  endPending(shareCompletionBlock_, GooglePlusOutcome::Superseded);
  // The old block is ended even when no new one is given. The slot then stays empty, and
  // finishedSharing runs nothing.
  if (completionBlock) shareCompletionBlock_ = std::move(completionBlock);

  auto& share = googleplus::Share::sharedInstance();
  share.setDelegate(delegate_);
  auto dialog = share.shareDialog();
  dialog->setURLToShare(url->absoluteString());
  dialog->open();
  return true;
}

void GooglePlusWrapper::finishedWithAuth(const std::optional<googleplus::Authentication>&,
                                         const std::optional<googleplus::Error>& error) {
  if (error) ns::logf("***ZMGooglePlusSession: Failed to sign in: {}", error->description);
  if (!signInCompletionBlock_) {
    ns::logf("***ZMGooglePlusSession: Authentication finished with no sign-in waiting for it.");
    return;
  }
  // Any error means Failed; the Authentication value is never read.
  endPending(signInCompletionBlock_, outcomeOf(!error.has_value()));
}

void GooglePlusWrapper::didDisconnectWithError(const std::optional<googleplus::Error>& error) {
  ns::logf("***ZMGooglePlusSession: Disconnected: {}", describeGooglePlusError(error));
  endPending(signInCompletionBlock_, GooglePlusOutcome::Failed);
}

void GooglePlusWrapper::finishedSharing(bool shared) { endPending(shareCompletionBlock_, outcomeOf(shared)); }
