// Compiled on its own by the foundation tests' CMakeLists, with the project's own warning flags
// (unused results and unused locals are errors). Without a misuse macro it takes an asynchronous
// send's handle in each right way and must compile; with one, it lets the handle go untaken and
// must fail to compile: HANDLE_DROPPED (the result ignored) and HANDLE_UNREAD (kept in a local
// nobody reads) on both compilers, HANDLE_CAST_AWAY (cast to void) on GCC, which keeps sendAsync's
// warn_unused_result through the cast.
#include <utility>
#include <vector>

#include "platform/foundation/URLLoader.h"

int main() {
  const auto request = [] { return ns::URLRequest{.url = "http://127.0.0.1:9/ping.json"}; };
  const auto ignore = [](ns::URLResponse) {};
#if defined(HANDLE_DROPPED)
  ns::URLLoader::sendAsync(request(), ignore);
#elif defined(HANDLE_UNREAD)
  auto unread = ns::URLLoader::sendAsync(request(), ignore);
#elif defined(HANDLE_CAST_AWAY)
  static_cast<void>(ns::URLLoader::sendAsync(request(), ignore));
#else
  ns::URLTaskHandle kept = ns::URLLoader::sendAsync(request(), ignore);
  std::vector<ns::URLTaskHandle> held;
  held.push_back(ns::URLLoader::sendAsync(request(), ignore));
  ns::URLLoader::sendAsync(request(), ignore).detach();
  kept.cancel();
#endif
  return 0;
}
