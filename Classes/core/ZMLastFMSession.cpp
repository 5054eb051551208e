/*
 * Gives the Last.fm session its operations. Sign-in fails through completeNotAvailable and logout
 * only logs. The scrobbling switch and the login-state number are stored in the standard user
 * defaults, and each write is followed by synchronize. isScrobbling returns isScrobblingOn and
 * also logs it as 1 or 0.
 */
#include "Classes/core/ZMLastFMSession.h"

#include <utility>

#include "Classes/core/ProviderAvailability.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

void ZMLastFMSession::loginWithUsername(const std::string&, const ns::Secret&, LoginCompletion completion) {
  zarn::completeNotAvailable("ZMLastFMSession loginWithUsername",
                             [completion = std::move(completion)](const zarn::Error& error) {
                               // An empty completion is skipped; otherwise it gets false and the
                               // error.
                               if (completion) completion(false, error);
                             });
}

void ZMLastFMSession::logout() { ns::logf("***ZMLastFMSession logout is not available in this version."); }

bool ZMLastFMSession::isScrobbling() const {
  const bool on = isScrobblingOn();
  ns::logf("Is Last FM Scrobbling On: {}", on ? 1 : 0);
  return on;
}

bool ZMLastFMSession::isScrobblingOn() const {
  // Read with no default of its own, unlike isSocialEnabled, which checks for a missing key first.
  return ns::UserDefaults::standard().boolForKey(kLastFMScrobblingEnabledKey);
}

void ZMLastFMSession::setIsScrobblingOn(bool on) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setBool(on, kLastFMScrobblingEnabledKey);
  defaults.synchronize();
}

std::int64_t ZMLastFMSession::lastFMState() const {
  // setLastFMState stores any integer; nothing limits it to the header's three values.
  return ns::UserDefaults::standard().integerForKey(kLastFMStateKey);
}

void ZMLastFMSession::setLastFMState(std::int64_t state) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setInteger(state, kLastFMStateKey);
  defaults.synchronize();
}
