/*
 * Drives the session's authentication check against a local service and checks what each reply
 * leads to: the alert shown, the country code and authentication date kept in user defaults, which
 * of the two blocks runs, and how many requests reach the service. The fixture base starts the
 * service, installs an alert recorder and puts the device on Wi-Fi. Each test then picks a fixture
 * or injects a fault, calls authenticate, and reads the store and the service's request log
 * afterwards. A parameterized table covers the outcomes and the order in which the refusal rules
 * apply. Separate tests cover the date refresh, the request's contents, two calls at once, missing
 * blocks, and decoding of the base64 user-info pairs.
 */
#include "Classes/session/ZMAuthentication.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Classes/api/ApiHeaders.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Device.h"
#include "service/Service.h"
#include "tests/session/RecordingAlerts.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Fault;
using zarn::test::RecordingAlerts;
using Shown = RecordingAlerts::Shown;

// Expected alert texts; the table compares shown alerts field by field, so these must equal what
// the session shows for the matching fixtures.
constexpr char kRegionMessage[] = "Zarn is not available in your region yet.";
constexpr char kUpdateMessage[] = "A new version of Zarn is available. Please update to keep watching.";
constexpr char kWiFiMessage[] = "Zarn can be watched only over Wi-Fi here.";
constexpr char kUpdateLink[] = "https://zarn.example/update";
// The route that answerWith replaces, that faults are injected on, and whose requests the tests
// count.
constexpr char kAuthenticationPath[] = "/v2/authentication.json";

// None is returned only when neither block ran, which authenticate also reports as a failed
// expectation.
enum class Block { None, Success, Failure };

// A nullopt result means the key is absent, which the table's countryAfter uses for a removed
// country.
std::optional<std::string> storedCountry() { return ns::UserDefaults::standard().stringForKey(kCountryCodeKey); }

class AuthenticationTest : public zarn::test::EnvironmentTest {
protected:
  // Members are set up at construction, before SetUp, so every test has the service running and
  // the alert recorder installed.
  zarn::service::Service& service = zarn::test::LocalService::start();
  std::shared_ptr<RecordingAlerts> alerts = RecordingAlerts::install();

  // Each test starts on Wi-Fi; a table case may switch the network afterwards.
  void SetUp() override { sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi); }

  void answerWith(const std::string& fixture) {
    // The fixture name is relative to v2/authentication/, so "wifi-only.json" serves
    // v2/authentication/wifi-only.json for the check's GET.
    service.replaceFixture("GET", kAuthenticationPath, "v2/authentication/" + fixture);
  }

  // Authenticates once and waits for the block; checks that exactly one block ran, once.
  Block authenticate() {
    struct Runs {
      int success = 0;
      int failure = 0;
    };
    // The counters sit in a shared_ptr that the blocks capture by value, so a block run after
    // authenticate returns still writes to live memory.
    auto runs = std::make_shared<Runs>();
    ZMSession::sharedInstance().authenticateWithSuccessBlock([runs] { ++runs->success; },
                                                             [runs](bool flag) {
                                                               // No outcome in these tests passes true to the
                                                               // failure block, so a true flag fails the test.
                                                               EXPECT_FALSE(flag);
                                                               ++runs->failure;
                                                             });
    // Waits until either block has run, then drains the loop so a late second call of a block is
    // counted before the exactly-once check.
    EXPECT_TRUE(env.runUntil([runs] { return runs->success + runs->failure > 0; }));
    env.runUntilIdle();
    EXPECT_EQ(runs->success + runs->failure, 1);
    // Success is reported first if both blocks ran, but the previous expectation has already
    // failed in that case.
    return runs->success ? Block::Success : runs->failure ? Block::Failure : Block::None;
  }
};

// The outcome table: each reply (or failure) against what is shown, stored and called back. The
// store holds "FR" and no authentication date before each case.
struct OutcomeCase {
  const char* name;
  const char* fixture;  // nullptr: the standard reply (passed, "US")
  sys::NetworkStatus network;
  // Injected after the fixture is set, so the fault takes the place of the reply.
  std::optional<Fault> fault;
  Block block;
  std::vector<Shown> shown;
  std::optional<std::string> countryAfter;  // nullopt: removed
};

// Combines the base fixture with one OutcomeCase per instantiated test.
class AuthenticationOutcomeTest : public AuthenticationTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AuthenticationOutcomeTest, ShowsStoresAndCallsBackAsTheTableSays) {
  const OutcomeCase& c = GetParam();
  auto& defaults = ns::UserDefaults::standard();
  // Seeds "FR" so a case that expects "FR" afterwards shows that its outcome left the stored
  // country alone.
  defaults.setObject("FR", kCountryCodeKey);
  sys::Reachability::setDeviceNetwork(c.network);
  if (c.fixture) answerWith(c.fixture);
  if (c.fault) service.inject("GET", kAuthenticationPath, *c.fault);

  EXPECT_EQ(authenticate(), c.block);

  EXPECT_EQ(alerts->shown, c.shown);
  EXPECT_EQ(storedCountry(), c.countryAfter);
  const auto date = defaults.dateForKey(kLastAuthenticationDateKey);
  if (c.block == Block::Success) {
    ASSERT_TRUE(date.has_value());
    // The stored date must equal the fake clock's current time cut down to whole seconds.
    EXPECT_EQ(*date, std::chrono::floor<std::chrono::seconds>(env.clock().now()));
  } else {
    EXPECT_FALSE(date.has_value());
  }
  // An unreachable network fails the check before anything is sent, so no request is recorded.
  EXPECT_EQ(service.requestsTo(kAuthenticationPath).size(), c.network == sys::NotReachable ? 0u : 1u);
}

const sys::NetworkStatus kWiFi = sys::ReachableViaWiFi;
const sys::NetworkStatus kMobile = sys::ReachableViaWWAN;
const Shown kRegion{"region", kRegionMessage, ""};
// The alert for a failed or unreadable exchange carries no message and no link.
const Shown kServer{"server", "", ""};

// Each case's name becomes its test name, so a failing row shows which outcome it was.
INSTANTIATE_TEST_SUITE_P(
    Table, AuthenticationOutcomeTest,
    ::testing::Values(
        OutcomeCase{"Passed", nullptr, kWiFi, {}, Block::Success, {}, "US"},
        OutcomeCase{"PassedOnMobileData", nullptr, kMobile, {}, Block::Success, {}, "US"},
        OutcomeCase{"CountryNotAllowed", "not-allowed.json", kWiFi, {}, Block::Failure, {kRegion}, std::nullopt},
        OutcomeCase{
            "NoResultMeansNotAllowed", "no-result.json", kWiFi, {}, Block::Failure, {{"region", "", ""}}, std::nullopt},
        OutcomeCase{"UpdateRequired",
                    "update-required.json",
                    kWiFi,
                    {},
                    Block::Failure,
                    {{"update", kUpdateMessage, kUpdateLink}},
                    "FR"},
        OutcomeCase{
            "WiFiOnlyOnMobileData", "wifi-only.json", kMobile, {}, Block::Failure, {{"wifi", kWiFiMessage, ""}}, "FR"},
        // Without a network the check never reaches the service: it fails as an unanswered one.
        OutcomeCase{"WithoutNetwork", "wifi-only.json", sys::NotReachable, {}, Block::Failure, {kServer}, "FR"},
        OutcomeCase{"WiFiOnlyOnWiFi", "wifi-only.json", kWiFi, {}, Block::Success, {}, "CA"},
        // Precedence: the region rule before the update rule before the Wi-Fi rule.
        OutcomeCase{
            "RegionRuleComesFirst", "every-rule-refuses.json", kMobile, {}, Block::Failure, {kRegion}, std::nullopt},
        OutcomeCase{"UpdateRuleBeforeWiFiRule",
                    "update-and-wifi-only.json",
                    kMobile,
                    {},
                    Block::Failure,
                    {{"update", kUpdateMessage, kUpdateLink}},
                    "FR"},
        // A request that fails, and a reply that is not an object.
        OutcomeCase{"ServerError",
                    nullptr,
                    kWiFi,
                    Fault::status(500, R"({"message":"down"})"),
                    Block::Failure,
                    {kServer},
                    "FR"},
        OutcomeCase{"NoResponse", nullptr, kWiFi, Fault::dropped(), Block::Failure, {kServer}, "FR"},
        OutcomeCase{"ReplyNotAnObject", "not-an-object.json", kWiFi, {}, Block::Failure, {kServer}, "FR"},
        // The "user_info" variants of a passed check.
        OutcomeCase{"UserInfoCanada", "passed-canada.json", kWiFi, {}, Block::Success, {}, "CA"},
        OutcomeCase{
            "UserInfoWithoutCountry", "passed-without-country.json", kWiFi, {}, Block::Success, {}, std::nullopt},
        OutcomeCase{"UserInfoUnreadable", "passed-unreadable-user-info.json", kWiFi, {}, Block::Success, {}, "US"},
        OutcomeCase{"UserInfoNotText", "passed-user-info-not-text.json", kWiFi, {}, Block::Success, {}, "US"},
        OutcomeCase{"UserInfoNull", "passed-null-user-info.json", kWiFi, {}, Block::Success, {}, "FR"},
        OutcomeCase{"UserInfoAbsent", "passed-without-user-info.json", kWiFi, {}, Block::Success, {}, "FR"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// Here the session reports an empty country code, while the table shows that the stored key is
// removed in the same case.
TEST_F(AuthenticationTest, PairsWithoutCountryLeaveTheSessionWithAnEmptyCountryCode) {
  ns::UserDefaults::standard().setObject("FR", kCountryCodeKey);
  answerWith("passed-without-country.json");
  ASSERT_EQ(authenticate(), Block::Success);
  EXPECT_EQ(ZMSession::sharedInstance().countryCode(), "");
}

TEST_F(AuthenticationTest, EveryPassedCheckRefreshesTheAuthenticationDate) {
  auto& defaults = ns::UserDefaults::standard();
  ASSERT_EQ(authenticate(), Block::Success);
  const auto first = defaults.dateForKey(kLastAuthenticationDateKey);

  // Moves the fake clock by one hour so the second pass must store a date exactly 3600 s after the
  // first.
  env.fastForwardBy(3600s);
  answerWith("passed-without-user-info.json");
  ASSERT_EQ(authenticate(), Block::Success);
  const auto second = defaults.dateForKey(kLastAuthenticationDateKey);

  ASSERT_TRUE(first && second);
  EXPECT_EQ(*second - *first, 3600s);
  EXPECT_EQ(storedCountry(), "US");  // kept from the first pass

  // A failed check leaves the date of the last pass.
  env.fastForwardBy(60s);
  // A refused check runs the failure block and must leave the date of the last pass unchanged.
  answerWith("update-required.json");
  ASSERT_EQ(authenticate(), Block::Failure);
  EXPECT_EQ(defaults.dateForKey(kLastAuthenticationDateKey), second);
}

TEST_F(AuthenticationTest, AsksWithTheVersionAndDeviceKindAndThePrivateKeyButNoSessionToken) {
  // A session token is written first, so its absence from the request shows that the check leaves
  // it out, not merely that none existed.
  ZMSession::sharedInstance().writeSessionToken(ns::Secret("token-1"), "42");
  ASSERT_EQ(authenticate(), Block::Success);
  // Switches to a tablet profile between the two calls, so the second request must report "iPad"
  // in its p parameter.
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at2());
  ASSERT_EQ(authenticate(), Block::Success);

  const auto requests = service.requestsTo(kAuthenticationPath);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].query("v"), "4.2.0");
  EXPECT_EQ(requests[0].query("p"), "iPhone");
  EXPECT_EQ(requests[1].query("p"), "iPad");
  EXPECT_TRUE(requests[0].header(zarn::kPrivateKeyHeader).has_value());
  EXPECT_FALSE(requests[0].header(zarn::kSessionTokenHeader).has_value());
}

// Both calls are issued before the loop runs; each must send its own request and run its own
// success block.
TEST_F(AuthenticationTest, TwoCallsSendTwoRequestsAndEachRunsItsOwnBlock) {
  int successes = 0;
  for (int i = 0; i < 2; ++i) {
    ZMSession::sharedInstance().authenticateWithSuccessBlock([&] { ++successes; }, [](bool) { FAIL(); });
  }
  EXPECT_TRUE(env.runUntil([&] { return successes == 2; }));
  EXPECT_EQ(service.requestsTo(kAuthenticationPath).size(), 2u);
}

TEST_F(AuthenticationTest, WithoutBothBlocksNothingIsSent) {
  auto& session = ZMSession::sharedInstance();
  bool ran = false;
  // Each call lacks one block; neither may send, show an alert, or run the block it was given, and
  // each logs its own line.
  session.authenticateWithSuccessBlock({}, [&](bool) { ran = true; });
  session.authenticateWithSuccessBlock([&] { ran = true; }, {});
  // Gives the loop a second of fake time, so anything queued would have been sent before the
  // checks.
  env.fastForwardBy(1s);

  EXPECT_FALSE(ran);
  EXPECT_TRUE(service.requestsTo(kAuthenticationPath).empty());
  EXPECT_TRUE(alerts->shown.empty());
  EXPECT_TRUE(env.logs().contains("***ZMSession: Failed to authenticate. Success block is NULL!"));
  EXPECT_TRUE(env.logs().contains("***ZMSession: Failed to authenticate. Failure block is NULL!"));
}

TEST(UserInfoDecoding, ReadsPercentEscapedPairs) {
  // Base64-encodes the plain text first, so the cases below read as the decoded pair lists.
  const auto decode = [](std::string_view text) { return ZMAuthentication::decodeUserInfo(ns::base64Encode(text)); };
  using Pairs = std::map<std::string, std::string>;

  EXPECT_EQ(decode("country_code=CA"), (Pairs{{"country_code", "CA"}}));
  // Escapes are removed from keys and values; "+" stays "+".
  EXPECT_EQ(decode("country%5Fcode=C%41,note=a+b%20c"), (Pairs{{"country_code", "CA"}, {"note", "a+b c"}}));
  // A later pair replaces an earlier one; a value ends at a second "=".
  EXPECT_EQ(decode("country_code=US,country_code=MX=x"), (Pairs{{"country_code", "MX"}}));
  // An empty value is accepted as an empty string.
  EXPECT_EQ(decode("country_code="), (Pairs{{"country_code", ""}}));

  // One malformed pair rejects the whole text instead of being skipped.
  EXPECT_EQ(decode("country_code=CA,language"), std::nullopt);  // a pair without "="
  EXPECT_EQ(decode(""), std::nullopt);
  EXPECT_EQ(decode("country_code=%G1"), std::nullopt);  // a bad escape
  // Text that is not base64 fails before any pair is read.
  EXPECT_EQ(ZMAuthentication::decodeUserInfo("not base64!"), std::nullopt);
}

}  // namespace
