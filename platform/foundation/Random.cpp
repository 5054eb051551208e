#include "platform/foundation/Random.h"

#include <mutex>
#include <random>

#include "platform/foundation/Singleton.h"

namespace ns {

namespace {

struct RandomState {
  std::mutex mutex;
  std::mt19937 generator{std::random_device{}()};
  RandomSource override;

  std::uint32_t next() {
    std::lock_guard lock(mutex);
    if (override) return override();
    return static_cast<std::uint32_t>(generator());
  }
};

SingletonHolder<RandomState>& holder() {
  static SingletonHolder<RandomState> instance;
  return instance;
}

}  // namespace

std::uint32_t random32() { return holder().get().next(); }

void setRandomSourceForTesting(RandomSource source) {
  auto& state = holder().get();
  std::lock_guard lock(state.mutex);
  state.override = std::move(source);
}

}  // namespace ns
