// Compiled on its own by the foundation tests' CMakeLists, with the project's own warning flags
// (unused results and unused locals are errors). Without a misuse macro it takes an asynchronous
// start's handle in each right way, and runs synchronously by the start made for that, and must
// compile; with one, it lets the handle go untaken and must fail to compile: HANDLE_DROPPED (the
// result ignored) and HANDLE_UNREAD (kept in a local nobody reads) on both compilers,
// HANDLE_CAST_AWAY (cast to void, once the spelling of a synchronous run) on GCC, which keeps a
// start's warn_unused_result through the cast.
#include <memory>

#include "Classes/api/RequestScope.h"
#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnRequest.h"

int main() {
  const auto request = ZarnRequest::create();
#if defined(HANDLE_DROPPED)
  request->start();
#elif defined(HANDLE_UNREAD)
  auto unread = request->start();
#elif defined(HANDLE_CAST_AWAY)
  static_cast<void>(request->start());
#else
  zarn::RequestTask kept = request->start();
  zarn::RequestScope scope;
  scope.hold(request->start());
  request->start().detach();
  request->startSync();
  kept.cancel();
#endif
  return 0;
}
