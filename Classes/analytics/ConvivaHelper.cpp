/*
 * Initialises the video-quality client at most once per process using double-checked locking. A
 * lock-free read of the atomic flag skips the mutex once set, and the re-check under the mutex
 * stops two first callers both initialising.
 */
#include "Classes/analytics/ConvivaHelper.h"

#include <atomic>
#include <mutex>

#include "platform/foundation/Settings.h"
#include "platform/foundation/Singleton.h"
#include "platform/vendor/quality/QualityClient.h"

namespace {

struct ConvivaState {
  std::mutex mutex;
  std::atomic<bool> initialized = false;
};

ConvivaState& state() {
  static ns::SingletonHolder<ConvivaState> holder;
  return holder.get();
}

}  // namespace

void ConvivaHelper::ensureInit() {
  auto& s = state();
  if (s.initialized) return;
  std::lock_guard lock(s.mutex);
  if (s.initialized) return;
  quality::Client::sharedInstance().initialize(ns::Secret(ns::Settings::string("videoQualityCustomerKey")));
  // The flag is set only after initialize returns, so any caller that reads true finds the client
  // ready. If initialize throws, the flag stays false and the next caller tries again.
  s.initialized = true;
}

bool ConvivaHelper::isInitialized() { return state().initialized; }
