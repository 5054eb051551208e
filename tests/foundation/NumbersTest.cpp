/*
 * Tests the numeric guards for doubles. truncatedInteger rounds toward zero, or answers nullopt
 * when the target type cannot hold the result; saturatedInteger clamps to the type's limits;
 * boundedSeconds keeps only finite values from zero to one day. A timer given an enormous interval
 * must not fire within a fast-forwarded day.
 */
#include "platform/foundation/Numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(NumbersTest, AConversionToAnIntegerTruncatesAndRefusesWhatTheIntegerCannotHold) {
  struct Case {
    double value;
    std::optional<int> asInt;
    std::optional<std::int64_t> asInt64;
  };
  // Truncation comes before the range check. -2147483648.9 becomes int's minimum and fits, while
  // 2147483648.0 is one past int's maximum and is refused. The int64 maximum written as a double
  // is exactly 2^63, one past what int64 holds.
  for (const Case& c :
       {Case{3.9, 3, 3}, Case{-3.9, -3, -3}, Case{2147483647.5, 2147483647, 2147483647},
        Case{2147483648.0, std::nullopt, 2147483648LL}, Case{-2147483648.9, -2147483647 - 1, -2147483648LL},
        Case{-2147483649.0, std::nullopt, -2147483649LL},
        Case{9223372036854775807.0, std::nullopt, std::nullopt},  // rounds to 2^63
        Case{-9223372036854775808.0, std::nullopt, std::numeric_limits<std::int64_t>::min()},
        Case{1e300, std::nullopt, std::nullopt}, Case{kInfinity, std::nullopt, std::nullopt},
        Case{-kInfinity, std::nullopt, std::nullopt}, Case{kNaN, std::nullopt, std::nullopt}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ns::truncatedInteger<int>(c.value), c.asInt);
    EXPECT_EQ(ns::truncatedInteger<std::int64_t>(c.value), c.asInt64);
  }
  EXPECT_EQ(ns::truncatedInteger<unsigned>(-1.0), std::nullopt);
  // -0.5 truncates to zero, which unsigned holds; -1.0 does not fit.
  EXPECT_EQ(ns::truncatedInteger<unsigned>(-0.5), 0u);
  EXPECT_EQ(ns::saturatedInteger<int>(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(ns::saturatedInteger<int>(-kInfinity), std::numeric_limits<int>::min());
  // NaN has no nearest limit and saturates to 0, and -7.5 truncates toward zero as
  // truncatedInteger does.
  EXPECT_EQ(ns::saturatedInteger<int>(kNaN), 0);
  EXPECT_EQ(ns::saturatedInteger<int>(-7.5), -7);
}

TEST(NumbersTest, OutsideSecondsAreANumberFromZeroToADayOrNone) {
  // Negative, non-finite and above-86400 inputs all answer 0, so 0 also means none. 86400.0 itself
  // is kept.
  for (const double none : {-5.0, -0.0001, kNaN, kInfinity, 86400.5, 1e10, 1e300})
    EXPECT_EQ(ns::boundedSeconds(none), 0);
  for (const double kept : {0.0, 0.25, 45.0, 86400.0}) EXPECT_EQ(ns::boundedSeconds(kept), kept);
}

class FarTimerTest : public zarn::test::EnvironmentTest {};

TEST_F(FarTimerTest, ATimerTooFarForTheClockNeverFiresRatherThanAtOnce) {
  int fired = 0;
  std::vector<ns::TimerHandle> timers;
  // Each timer repeats, and its handle stays in timers so that it is still scheduled throughout
  // the day.
  for (const double seconds : {1e10, 1e300, kInfinity}) {
    timers.emplace_back(ns::Timer::scheduledTimer(seconds, true, [&](ns::Timer&) { ++fired; }));
  }
  env.fastForwardBy(24h);
  EXPECT_EQ(fired, 0);
}

}  // namespace
