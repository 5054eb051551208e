/*
 * Holds the process-wide autorotation answer in one function-local hook that starts with a lambda
 * answering true. Exchanging swaps it on the main thread and hands back the previous one.
 */
#include "platform/ui/DefaultAutorotation.h"

#include <utility>

#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"

namespace ui {

namespace {

ns::ProcessHook<AutorotationAnswer>& installedAnswer() {
  static ns::ProcessHook<AutorotationAnswer> hook([] { return true; });
  return hook;
}

}  // namespace

AutorotationAnswer defaultAutorotationAnswer() { return installedAnswer().get(); }

AutorotationAnswer exchangeDefaultAutorotationAnswer(AutorotationAnswer answer) {
  NS_ASSERT_MAIN_THREAD();
  if (!answer) return {};
  AutorotationAnswer replaced = installedAnswer().get();
  installedAnswer().set(std::move(answer));
  return replaced;
}

}  // namespace ui
