/*
 * Checks sys::Reachability and the functions that derive a network status. A device-network
 * override drives every started monitor, and each change is posted on the main thread as
 * kReachabilityChangedNotification, with the monitor as sender and as a shared_ptr attachment.
 * networkStatusFromInterfaces reads a folder per interface holding operstate, uevent and type
 * files, and the ZARN_NETWORK variable sets the system status directly.
 */
#include "platform/system/Reachability.h"

#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sys::Reachability;
using namespace std::chrono_literals;

class ReachabilityTest : public zarn::test::EnvironmentTest {};

TEST_F(ReachabilityTest, OverrideChangesStatusAndPostsOnTheMainThread) {
  Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  auto internet = Reachability::reachabilityForInternetConnection();
  auto wifi = Reachability::reachabilityForLocalWiFi();
  // Only the internet monitor's start result is checked; both monitors are started so that each
  // reports its own changes.
  ASSERT_TRUE(internet->startNotifier());
  wifi->startNotifier();
  EXPECT_EQ(internet->currentReachabilityStatus(), sys::ReachableViaWiFi);

  struct Seen {
    const void* sender;
    sys::NetworkStatus status;
    bool onMain;
  };
  std::vector<Seen> seen;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(
      sys::kReachabilityChangedNotification, [&](const ns::Notification& n) {
        // The attachment carries the monitor itself, so the status is read from it when the
        // notification arrives.
        auto monitor = std::any_cast<std::shared_ptr<Reachability>>(n.attachment);
        seen.push_back({n.sender, monitor->currentReachabilityStatus(), ns::isMainThread()});
      });

  Reachability::setDeviceNetwork(sys::ReachableViaWWAN);
  env.runUntilIdle();
  ASSERT_EQ(seen.size(), 2u);  // both monitors changed: Wi-Fi -> mobile, Wi-Fi -> none
  EXPECT_EQ(seen[0].sender, internet.get());
  EXPECT_EQ(seen[0].status, sys::ReachableViaWWAN);
  EXPECT_EQ(seen[1].sender, wifi.get());
  EXPECT_EQ(seen[1].status, sys::NotReachable);
  EXPECT_TRUE(seen[0].onMain && seen[1].onMain);

  Reachability::setDeviceNetwork(sys::NotReachable);  // Wi-Fi monitor: no change
  env.runUntilIdle();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].sender, internet.get());
  EXPECT_FALSE(internet->isReachable());

  // Once stopped, the internet monitor posts nothing, even after ten seconds of fast-forwarded
  // time, while the Wi-Fi monitor still reports.
  internet->stopNotifier();
  Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  env.fastForwardBy(10s);
  ASSERT_EQ(seen.size(), 4u);  // only the Wi-Fi monitor still reports
  EXPECT_EQ(seen[3].sender, wifi.get());
}

TEST_F(ReachabilityTest, StatusFromNetworkInterfaces) {
  struct Interface {
    const char* name;
    const char* operstate;
    const char* uevent;
  };
  struct Case {
    std::vector<Interface> interfaces;
    sys::NetworkStatus expected;
  };
  const std::vector<Case> cases = {
      {{{"lo", "unknown", ""}}, sys::NotReachable},
      {{{"lo", "unknown", ""}, {"eth0", "down", "DEVTYPE="}}, sys::NotReachable},
      {{{"eth0", "up", ""}}, sys::ReachableViaWiFi},
      {{{"wlan0", "up", "DEVTYPE=wlan"}}, sys::ReachableViaWiFi},
      {{{"wwan0", "up", "DEVTYPE=wwan"}}, sys::ReachableViaWWAN},
      {{{"usb0", "up", "DEVTYPE=wwan"}}, sys::ReachableViaWWAN},
      {{{"wwan0", "up", ""}, {"wlan0", "up", ""}}, sys::ReachableViaWiFi},
      {{{"wwan0", "dormant", ""}, {"wlan0", "down", ""}}, sys::NotReachable},
  };
  int index = 0;
  for (const auto& c : cases) {
    // Each case is written under its own numbered folder, so interfaces from earlier cases do not
    // show up in later ones.
    const auto root = env.home() / ("net" + std::to_string(index++));
    for (const auto& i : c.interfaces) {
      ASSERT_TRUE(ns::writeFileAtomically(root / i.name / "operstate", std::string(i.operstate) + "\n"));
      ASSERT_TRUE(ns::writeFileAtomically(root / i.name / "uevent", i.uevent));
      ASSERT_TRUE(ns::writeFileAtomically(root / i.name / "type", std::string(i.name) == "lo" ? "772\n" : "1\n"));
    }
    SCOPED_TRACE(index);
    // The uevent DEVTYPE decides over the name: usb0 with DEVTYPE=wwan reads as mobile, an up eth0
    // with none counts as Wi-Fi, Wi-Fi wins when both kinds are up, and only down, dormant or
    // loopback interfaces give NotReachable.
    EXPECT_EQ(sys::networkStatusFromInterfaces(root), c.expected);
  }
}

TEST_F(ReachabilityTest, EnvironmentVariableDecides) {
  ::setenv("ZARN_NETWORK", "mobile", 1);
  EXPECT_EQ(sys::systemNetworkStatus(), sys::ReachableViaWWAN);
  EXPECT_EQ(Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus(), sys::NotReachable);
  ::setenv("ZARN_NETWORK", "none", 1);
  EXPECT_FALSE(Reachability::reachabilityForInternetConnection()->isReachable());
  ::setenv("ZARN_NETWORK", "wifi", 1);
  EXPECT_TRUE(Reachability::reachabilityForLocalWiFi()->isReachableViaWiFi());
  ::unsetenv("ZARN_NETWORK");
}

}  // namespace
