// The stand-ins of outside SDKs keep only their most recent calls in the application, where
// nobody reads them, so that a long session does not grow without end; tests get every call.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/foundation/CallRecord.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Fixture on the shared test environment; its only addition is putting the global recording mode
// back when each test ends.
class RecordingStandInsTest : public zarn::test::EnvironmentTest {
protected:
  // Full recording goes back on here even when an expectation fails midway, so a test that turned
  // it off never leaves later tests seeing only the most recent calls.
  ~RecordingStandInsTest() override { ns::setRecordAllCalls(true); }
};

TEST_F(RecordingStandInsTest, TheApplicationKeepsOnlyTheMostRecentCalls) {
  constexpr std::size_t kRecent = ns::CallRecord<int>::kRecentCalls;
  // Made before the table so the streams entry can capture it by reference; its calls are read
  // back through the static StreamSense::calls().
  const auto stream = measurement::StreamSense::create();
  const struct {
    const char* label;
    std::function<void(int)> call;
    std::function<std::size_t()> kept;
    std::function<std::string()> newest;
  } standIns[] = {
      {"usage events", [](int i) { usage::SessionAnalytics::sharedInstance().logEvent(std::to_string(i), {}, false); },
       [] { return usage::SessionAnalytics::sharedInstance().entries().size(); },
       [] { return usage::SessionAnalytics::sharedInstance().entries().back().name; }},
      {"page tracker", [](int i) { usage::PageTracker::sharedTracker().trackEvent("c", std::to_string(i), {}, 1); },
       [] { return usage::PageTracker::sharedTracker().entries().size(); },
       [] { return usage::PageTracker::sharedTracker().entries().back().action; }},
      {"measurement", [](int i) { measurement::Client::sharedInstance().setAppName(std::to_string(i)); },
       [] { return measurement::Client::sharedInstance().calls().size(); },
       [] { return measurement::Client::sharedInstance().calls().back().text; }},
      {"streams", [&](int i) { stream->setPixelURL(std::to_string(i)); },
       [] { return measurement::StreamSense::calls().size(); },
       [] { return measurement::StreamSense::calls().back().text; }},
      {"breadcrumbs", [](int i) { crash::Reporter::shared().leaveBreadcrumb(std::to_string(i)); },
       [] { return crash::Reporter::shared().breadcrumbs().size(); },
       [] { return crash::Reporter::shared().breadcrumbs().back(); }},
  };
  for (const auto& standIn : standIns) {
    SCOPED_TRACE(standIn.label);
    ns::setRecordAllCalls(false);
    // With full recording off, 1000 calls, each passing its index as text, must leave exactly the
    // cap kept and "999" as the newest, so it is the oldest calls that are dropped.
    for (int i = 0; i < 1000; ++i) standIn.call(i);
    EXPECT_EQ(standIn.kept(), kRecent);
    EXPECT_EQ(standIn.newest(), "999");

    // Asked to, a stand-in keeps everything from then on.
    ns::setRecordAllCalls(true);
    for (int i = 0; i < 100; ++i) standIn.call(1000 + i);
    // Turning full recording on clears nothing already kept: the 100 new calls add to the kRecent
    // held, giving kRecent + 100.
    EXPECT_EQ(standIn.kept(), kRecent + 100);
  }
}

}  // namespace
