#pragma once
// Time for work that hops between the main loop and the workers: a live stream's player reloads on
// a main-loop timer and fetches on its loading thread, which arms the next timer. fastForwardBy
// alone would move the clock on while the workers still answer the previous fire; this moves it
// from one due time to the next and lets the workers finish at each.
//
//   zarn::test::fastForwardSettling(env, 10s);

#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {

inline void fastForwardSettling(TestEnvironment& env, ns::Duration d) {
  const ns::MonoTime target = env.clock().monotonicNow() + d;
  env.runUntilIdle();
  for (;;) {
    const auto next = ns::RunLoop::main().nextDueTime();
    if (!next || *next > target) break;
    env.fastForwardBy(*next - env.clock().monotonicNow());
    env.runUntilIdle();
  }
  env.fastForwardBy(target - env.clock().monotonicNow());
  env.runUntilIdle();
}

}  // namespace zarn::test
