// The wrapper's operations that read the signed-in session, and the session's request context.
#include <gtest/gtest.h>

#include "Classes/api/RequestContext.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/session/ZMSession.h"
#include "Classes/session/ZarnTestUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Reachability.h"
#include "service/Service.h"
#include "tests/session/RecordingAlerts.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Each test starts the local service and takes the shared wrapper; the wrapper's requests reach
// that service, whose fixtures and injected faults decide the replies.
class ZarnApiSessionOperationsTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
  const ZarnApiWrapper& api = ZarnApiWrapper::sharedInstance();
};

TEST_F(ZarnApiSessionOperationsTest, TheStagingSwitchIsKeptInUserDefaultsAndReadByTheRequests) {
  auto& defaults = ns::UserDefaults::standard();
  ZarnTestUser::defaultTestUser().setUseStagingApi(true);
  EXPECT_EQ(defaults.objectForKey("TestUserUsesStagingApi"), ns::Value(true));
  ZarnTestUser::defaultTestUser().setUseStagingApi(false);
  EXPECT_EQ(defaults.objectForKey("TestUserUsesStagingApi"), ns::Value(false));

  ZMSession::sharedInstance();  // installs the session's request context
  // The wrapper's switch follows the same defaults key the test user writes, so the false stored
  // above reads back as false here.
  EXPECT_FALSE(ZarnApiWrapper::sharedInstance().useStagingApi());
  // A stored number 1 must read as on too, so the getter cannot rely on the stored value being a
  // bool.
  defaults.setObject(ns::Value(1), "TestUserUsesStagingApi");  // written by an earlier version as a number
  EXPECT_TRUE(ZarnApiWrapper::sharedInstance().useStagingApi());
}

// One authentication call per reply shape: success stores the country code, while "not allowed"
// and a server failure return false. The wifi-only reply refuses only a WWAN connection. Each
// refusal shows one alert, in the order asserted at the end. The wifi-only reply over WiFi
// succeeds and shows none, which is why three alerts are expected, not four.
TEST_F(ZarnApiSessionOperationsTest, TheOlderStartUpCheck) {
  const auto alerts = zarn::test::RecordingAlerts::install();
  service.fixture("POST", "/v2/authentication.json", "v2/authentication.json");
  EXPECT_TRUE(api.handleAuthentication("2.1", sys::ReachableViaWWAN));
  const auto sent = service.requestsTo("/v2/authentication.json");
  ASSERT_EQ(sent.size(), 1u);
  // The body is form-encoded and carries the platform as iPad and the version passed in.
  EXPECT_EQ(sent[0].body, "p=iPad&v=2.1");
  EXPECT_EQ(ZMSession::sharedInstance().countryCode(), "US");
  EXPECT_TRUE(alerts->shown.empty());

  service.replaceFixture("POST", "/v2/authentication.json", "v2/authentication/not-allowed.json");
  EXPECT_FALSE(api.handleAuthentication("2.1", sys::ReachableViaWiFi));
  service.replaceFixture("POST", "/v2/authentication.json", "v2/authentication/wifi-only.json");
  EXPECT_FALSE(api.handleAuthentication("2.1", sys::ReachableViaWWAN));
  EXPECT_TRUE(api.handleAuthentication("2.1", sys::ReachableViaWiFi));
  // An injected 500 status stands for a server failure: the call returns false and raises the
  // "server" alert.
  service.inject("POST", "/v2/authentication.json", zarn::service::Fault::status(500));
  EXPECT_FALSE(api.handleAuthentication("2.1", sys::ReachableViaWiFi));
  ASSERT_EQ(alerts->shown.size(), 3u);
  EXPECT_EQ(alerts->shown[0].alert, "region");
  EXPECT_EQ(alerts->shown[1].alert, "wifi");
  EXPECT_EQ(alerts->shown[2].alert, "server");
}

// The context reads the token and user id written to the session, and the country code from user
// defaults under "country_code".
TEST_F(ZarnApiSessionOperationsTest, RequestsCarryTheSignedInSessionAndItsCountry) {
  ns::UserDefaults::standard().setObject(std::string("CA"), "country_code");
  ZMSession::sharedInstance().writeSessionToken(ns::Secret("token-9"), "u9");
  const auto context = zarn::RequestContext::current();
  // The token is held as a Secret, so reading it back needs reveal().
  EXPECT_EQ(context->sessionToken().reveal(), "token-9");
  EXPECT_EQ(context->userId(), "u9");
  EXPECT_EQ(context->countryCode(), "CA");
}

}  // namespace
