#include "platform/foundation/SendOrder.h"

#include <map>
#include <mutex>

#include "platform/foundation/Dispatch.h"

namespace ns::sendorder {

namespace {

// One place: answered (with a delivery, or given up with none) or still waiting for its send.
struct Place {
  bool settled = false;
  Task delivery;
};

struct Order {
  std::mutex mutex;
  bool enabled = false;
  std::uint64_t last = 0;
  std::map<std::uint64_t, Place> places;  // by place: the first is the one the others wait for

  // Posts the settled places at the front, in order. Under `mutex`, so that two threads settling
  // places at once cannot swap their posts.
  void postSettledLocked() {
    while (!places.empty() && places.begin()->second.settled) {
      if (places.begin()->second.delivery) dispatchMain(std::move(places.begin()->second.delivery));
      places.erase(places.begin());
    }
  }
};

Order& order() {
  static Order instance;
  return instance;
}

}  // namespace

void setEnabled(bool enabled) {
  auto& o = order();
  std::lock_guard lock(o.mutex);
  o.enabled = enabled;
  if (enabled) return;
  // Off: what waits goes now, still in order, and what is still to come goes as it comes.
  for (auto& [place, waiting] : o.places) {
    if (waiting.delivery) dispatchMain(std::move(waiting.delivery));
  }
  o.places.clear();
}

bool enabled() {
  auto& o = order();
  std::lock_guard lock(o.mutex);
  return o.enabled;
}

std::uint64_t take() {
  auto& o = order();
  std::lock_guard lock(o.mutex);
  if (!o.enabled) return 0;
  o.places.emplace(++o.last, Place{});
  return o.last;
}

void answer(std::uint64_t place, Task delivery) {
  if (place == 0) return dispatchMain(std::move(delivery));
  auto& o = order();
  std::lock_guard lock(o.mutex);
  const auto found = o.places.find(place);
  if (found == o.places.end() || found->second.settled) {
    dispatchMain(std::move(delivery));
    return;
  }
  found->second.settled = true;
  found->second.delivery = std::move(delivery);
  o.postSettledLocked();
}

void giveUp(std::uint64_t place) {
  if (place == 0) return;
  auto& o = order();
  std::lock_guard lock(o.mutex);
  const auto found = o.places.find(place);
  if (found == o.places.end() || found->second.settled) return;
  found->second.settled = true;
  o.postSettledLocked();
}

void passOverUnanswered() {
  auto& o = order();
  std::lock_guard lock(o.mutex);
  // A place no longer held answers at once when it comes (see answer).
  std::erase_if(o.places, [](const auto& entry) { return !entry.second.settled; });
  o.postSettledLocked();
}

}  // namespace ns::sendorder
