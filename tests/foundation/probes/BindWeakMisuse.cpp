// Compiled on its own by the foundation tests' CMakeLists: without BIND_WEAK_MISUSE it binds a
// reply handler rightly and must compile; with it, it binds a handler whose kept parameter takes a
// conversion of the caller's argument (a reply read as a number) and must fail with bindWeak's
// message.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Callbacks.h"

struct Screen : std::enable_shared_from_this<Screen> {
  void replyArrived(const nlohmann::json& reply) { last = reply; }
  void countArrived(int count) { last = count; }
  nlohmann::json last;
};

int main() {
  auto screen = std::make_shared<Screen>();
  // The caller gives the reply and its tag; both handlers take only the first.
#if defined(BIND_WEAK_MISUSE)
  std::function<void(const nlohmann::json&, const std::string&)> done = ns::bindWeak(screen, &Screen::countArrived);
#else
  std::function<void(const nlohmann::json&, const std::string&)> done = ns::bindWeak(screen, &Screen::replyArrived);
#endif
  done(nlohmann::json(3), "tag");
  return screen->last == 3 ? 0 : 1;
}
