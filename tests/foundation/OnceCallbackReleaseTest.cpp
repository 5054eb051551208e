// Compiled as a release build compiles it (without ZARN_THREAD_CHECKS: see CMakeLists.txt), so that
// a second run takes the release path: no abort, and yet never silent.
#include "platform/foundation/Callbacks.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"

namespace once_callback_release_test {

static_assert(!ns::kThreadChecksEnabled, "this file must compile as a release build does");

// A signature of this file's own, so that its run() is compiled here, as a release build has it.
struct Reply {
  int value = 0;
};

TEST(OnceCallbackReleaseTest, ASecondRunIsLoggedWithWhereTheCallbackWasMadeAndDropped) {
  ns::LogCapture log;
  int runs = 0;
  const unsigned madeOnLine = __LINE__ + 1;
  ns::OnceCallback<void(Reply)> done = [&runs](Reply reply) { runs += reply.value; };
  done.run(Reply{1});
  EXPECT_TRUE(log.lines().empty()) << "the first run was reported";

  done.run(Reply{10});
  EXPECT_EQ(runs, 1) << "the second run reached the callback";
  const std::string expected =
      std::string("OnceCallbackReleaseTest.cpp:") + std::to_string(madeOnLine) + " ran a second time";
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("a once-callback made at "), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find(expected), std::string::npos) << log.lines()[0];

  // One that never held anything says so; a value-returning one answers the empty value.
  ns::OnceCallback<int(Reply)> never;
  EXPECT_EQ(never.run(Reply{}), 0);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[1].find("a once-callback never set ran with nothing to run"), std::string::npos)
      << log.lines()[1];
}

}  // namespace once_callback_release_test
