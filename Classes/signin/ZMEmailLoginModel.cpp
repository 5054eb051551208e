/*
 * Turns the login form's requests into calls on the shared session, folding the session's separate
 * success and failure blocks into one SignInCompletion. Each request first passes its emptiness
 * flags to refusedEmpty, which answers at once on an empty text. Only after that does blocksFor
 * split the completion into two halves, both of which go to the session call.
 */
#include "Classes/signin/ZMEmailLoginModel.h"

#include <initializer_list>
#include <memory>

#include "Classes/api/ZMError.h"
#include "Classes/model/TextUnits.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/ZMEmailValidation.h"

namespace {

// The session's success and failure blocks, each ending in the completion.
std::pair<ZMEmailSession::SuccessBlock, ZMEmailSession::FailureBlock> blocksFor(SignInCompletion completion) {
  // The completion is moved into one heap copy that both blocks share, because either block may be
  // the one the session calls. A null completion is kept and is checked at call time.
  auto shared = std::make_shared<SignInCompletion>(std::move(completion));
  return {[shared] {
            if (*shared) (*shared)(true, 0, std::nullopt);
          },
          [shared](const zarn::Error& error) {
            if (*shared) (*shared)(false, error.code(), error);
          }};
}

// The session drops a call with an empty address without calling back; the model answers it at
// once instead, so that no screen waits for ever.
bool refusedEmpty(std::initializer_list<bool> empties, const SignInCompletion& completion) {
  // The flags are checked in order, and the first empty one ends the loop. With both e-mail and
  // password empty, the completion is still called only once.
  for (const bool empty : empties) {
    if (!empty) continue;
    if (completion) {
      const auto error = ZMError::invalidArgumentsError();
      completion(false, error.code(), error);
    }
    return true;
  }
  return false;
}

}  // namespace

// Counts the UTF-16 units of the revealed text: "abcd" plus one emoji counts 6, which meets the
// minimum.
std::size_t passwordLength(const ns::Secret& password) { return zarn::utf16Length(password.reveal()); }

bool ZMEmailLoginModel::validateEmail(std::string_view email) const { return ZMEmailValidation::validateEmail(email); }

bool ZMEmailLoginModel::validatePassword(const ns::Secret& password) const {
  return passwordLength(password) >= kMinimumPasswordLength;
}

void ZMEmailLoginModel::loginWithUsername(const std::string& email, const ns::Secret& password,
                                          SignInCompletion completion) {
  if (refusedEmpty({email.empty(), password.empty()}, completion)) return;
  auto [success, failure] = blocksFor(std::move(completion));
  ZMSession::sharedInstance().loginWithEmail(email, password, std::move(success), std::move(failure));
}

void ZMEmailLoginModel::resetPasswordWithEmail(const std::string& email, SignInCompletion completion) {
  if (refusedEmpty({email.empty()}, completion)) return;
  auto [success, failure] = blocksFor(std::move(completion));
  ZMSession::sharedInstance().resetPasswordForEmail(email, std::move(success), std::move(failure));
}

void ZMEmailLoginModel::resendVerificationWithEmail(const std::string& email, SignInCompletion completion) {
  if (refusedEmpty({email.empty()}, completion)) return;
  auto [success, failure] = blocksFor(std::move(completion));
  ZMSession::sharedInstance().resendVerificationForEmail(email, std::move(success), std::move(failure));
}
