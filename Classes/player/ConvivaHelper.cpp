/*
 * Records under a mutex whether the video-quality client was set up. Only the first ensureInit
 * sets the flag and logs, even when first calls race.
 */
#include "Classes/player/ConvivaHelper.h"

#include <mutex>

#include "Classes/shell/NotBuiltYet.h"
#include "platform/foundation/Singleton.h"

namespace {

struct ConvivaState {
  std::mutex mutex;
  bool initialized = false;
};

ConvivaState& state() {
  static ns::SingletonHolder<ConvivaState> holder;
  return holder.get();
}

}  // namespace

void ConvivaHelper::ensureInit() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.initialized) return;
  s.initialized = true;
  zarn::logNotBuiltYet("ConvivaHelper", "the video-quality client");
}

bool ConvivaHelper::isInitialized() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.initialized;
}
