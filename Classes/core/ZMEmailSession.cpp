/*
 * Gives the e-mail account provider its operations. Every network call reports failure through its
 * error or failure callback via zarn::completeNotAvailable, with a label naming the operation, and
 * ignores its other arguments and success callbacks. The Facebook link and unlink calls wrap their
 * two-argument completion to fit that single-error callback, passing false. Logout and
 * deleteUserInfo are the only calls with a lasting effect: they remove the stored profile under
 * kEmailUserKey from the standard user defaults and synchronize. The delegate is never called
 * here.
 */
#include "Classes/core/ZMEmailSession.h"

#include <utility>

#include "Classes/core/ProviderAvailability.h"
#include "platform/foundation/UserDefaults.h"

// Only the error block is forwarded; the completion handler never runs.
void ZMEmailSession::isUsernameAvailable(const std::string&, AvailabilityHandler, ErrorBlock errorBlock) {
  zarn::completeNotAvailable("ZMEmailSession isUsernameAvailable", std::move(errorBlock));
}

void ZMEmailSession::isEmailAvailable(const std::string&, EmailAvailabilityHandler, ErrorBlock errorBlock) {
  zarn::completeNotAvailable("ZMEmailSession isEmailAvailable", std::move(errorBlock));
}

void ZMEmailSession::registerWithUsername(const std::string&, const ns::Secret&, const std::string&, const std::string&,
                                          const std::string&, const std::string&, const std::string&, const ns::Secret&,
                                          SuccessBlock, FailureBlock failureBlock) {
  zarn::completeNotAvailable("ZMEmailSession registerWithUsername", std::move(failureBlock));
}

void ZMEmailSession::loginWithEmail(const std::string&, const ns::Secret&, SuccessBlock, FailureBlock failureBlock) {
  zarn::completeNotAvailable("ZMEmailSession loginWithEmail", std::move(failureBlock));
}

void ZMEmailSession::resetPasswordForEmail(const std::string&, SuccessBlock, FailureBlock failureBlock) {
  zarn::completeNotAvailable("ZMEmailSession resetPasswordForEmail", std::move(failureBlock));
}

void ZMEmailSession::resendVerificationForEmail(const std::string&, SuccessBlock, FailureBlock failureBlock) {
  zarn::completeNotAvailable("ZMEmailSession resendVerificationForEmail", std::move(failureBlock));
}

void ZMEmailSession::linkFBAccount(const std::optional<std::string>&, const ns::Secret&, LinkCompletion completion) {
  // The lambda takes ownership of the completion, skips an empty one and otherwise answers false
  // with the error.
  zarn::completeNotAvailable("ZMEmailSession linkFBAccount",
                             [completion = std::move(completion)](const zarn::Error& e) {
                               if (completion) completion(false, e);
                             });
}

void ZMEmailSession::unlinkFBAccount(const std::optional<std::string>&, LinkCompletion completion) {
  zarn::completeNotAvailable("ZMEmailSession unlinkFBAccount",
                             [completion = std::move(completion)](const zarn::Error& e) {
                               if (completion) completion(false, e);
                             });
}

// Logout does nothing beyond clearing the stored profile.
void ZMEmailSession::logout() { deleteUserInfo(); }

void ZMEmailSession::deleteUserInfo() {
  auto& defaults = ns::UserDefaults::standard();
  defaults.removeObjectForKey(kEmailUserKey);
  // Synchronize follows the removal so that the change is written out straight away.
  defaults.synchronize();
}
