// The screen's bottom banner on its own, with a bare host: the strip goes into the host's view,
// shortens the host's table, follows the host's placement and reports back to the host; a host that
// goes while the strip slides in hears nothing. (The geometry table is BaseScreenBannerTest's.)

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/screens/BottomBanner.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::BottomBanner;

// A bare host: a 320 by 416 container holding a table of the same size. Its two report methods
// pass a tag and number to the banner, and these end up in the crash breadcrumbs the tests check.
struct BannerHost : zarn::BottomBannerHost {
  std::shared_ptr<ui::View> container = ui::View::create(ui::Rect(0, 0, 320, 416));
  std::shared_ptr<ui::TableView> table = ui::TableView::create(ui::Rect(0, 0, 320, 416));
  BottomBanner banner;
  // Unset means the host does not place the strip. When set, it is the strip's bottom edge: 200
  // puts a 50-high strip at y 150.
  std::optional<double> ownBottom;
  // Where the strip ended, each time: kept by the test, so it outlives the host.
  std::shared_ptr<std::vector<ui::Rect>> displayed = std::make_shared<std::vector<ui::Rect>>();

  BannerHost() { container->addSubview(table); }
  std::shared_ptr<ui::View> bannerContainer() override { return container; }
  std::shared_ptr<ui::TableView> bannerTable() override { return table; }
  bool providedLocationForAdBanner() override { return ownBottom.has_value(); }
  double bottomLeftCornerForAdBanner() override { return ownBottom.value_or(0); }
  void adBannerDidDisplay(ui::Rect frame) override { displayed->push_back(frame); }
  void onReqComplete(const ns::Notification& notification) override {
    banner.onReqComplete(notification, {"BannerHost::onReqComplete", 7});
  }
  void adRequestFailed() override {}
  void playAds(const std::shared_ptr<ads::Context>& context) override {
    banner.playAds(context, {"BannerHost::playAds", 9});
  }
};

// A single display-slot answer that the tests expect to become a 320 by 50 strip.
const ads::AdAnswer kBanner50{{{"iphone_videobrowse", ads::kTimePositionClassDisplay, {{0, 320, 50, {}}}, {}}}};

class BottomBannerTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<BannerHost> host = std::make_shared<BannerHost>();
  // The container must be on a window for the strip's slide-in to run on the test clock.
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(host->container);

  void SetUp() override {
    // Requests are held so that each test answers them itself with answerForTesting.
    ads::setHoldsRequestsForTesting(true);
    // The host is set before the manager is made. The first test expects the manager's delegate to
    // be this host.
    host->banner.setHost(host);
    host->banner.makeFreeWheelAdManager();
  }
  // The host asks for a banner as a screen does (naming itself, unless told otherwise); the answer
  // arrives on the main loop.
  std::shared_ptr<ads::Context> request(bool hostListens = true) {
    FreeWheelAdManager::Listener listener;
    // With no listener, nothing hears the answer, so the second test sees no strip until it plays
    // the context itself.
    if (hostListens) listener = host;
    auto context =
        FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID("iphone_videobrowse", listener, nullptr);
    // The banner keeps this context; the second test clears it before playing so that its
    // breadcrumb names the context it was given.
    host->banner.setFwContext(context);
    return context;
  }
};

// The strip is added to the container when the answer is handled. After 500 ms it rests at y 366
// (416 minus 50), the table is shortened by the same 50, and the host hears the final frame
// exactly once. Clearing undoes both.
TEST_F(BottomBannerTest, TheStripSlidesIntoTheHostsViewAndTheHostHearsWhereItEnded) {
  EXPECT_EQ(host->banner.freeWheelAdManager()->delegate(), host);
  request()->answerForTesting(kBanner50);
  env.runUntilIdle();
  const auto strip = host->banner.adBanner();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->superview(), host->container);
  EXPECT_EQ(crash::Reporter::shared().breadcrumbs().back(), "BannerHost::onReqComplete 7 :  play");

  env.fastForwardBy(500ms);
  EXPECT_EQ(strip->frame(), ui::Rect(0, 366, 320, 50));
  EXPECT_EQ(host->table->frame(), ui::Rect(0, 0, 320, 366));
  EXPECT_EQ(*host->displayed, std::vector<ui::Rect>{strip->frame()});

  host->banner.clear();
  EXPECT_EQ(strip->superview(), nullptr);
  EXPECT_EQ(host->table->frame(), ui::Rect(0, 0, 320, 416));
}

// With ownBottom at 200, the strip ends at y 150. The table is still cut to 366, because the
// shortening follows the strip's height and not its place.
TEST_F(BottomBannerTest, AHostThatPlacesTheStripGetsItThereAndAGivenContextNeedsNoError) {
  host->ownBottom = 200;
  const auto context = request(false);
  context->answerForTesting(kBanner50);
  env.runUntilIdle();
  EXPECT_EQ(host->banner.adBanner(), nullptr) << "the host did not listen";
  host->banner.setFwContext(nullptr);  // the report names its own context
  host->banner.playAds(context, {"BannerHost::playAds", 9});
  env.fastForwardBy(500ms);
  ASSERT_NE(host->banner.adBanner(), nullptr);
  EXPECT_EQ(host->banner.adBanner()->frame(), ui::Rect(0, 150, 320, 50));
  EXPECT_EQ(host->table->frame(), ui::Rect(0, 0, 320, 366)) << "shortened all the same";
  EXPECT_EQ(crash::Reporter::shared().breadcrumbs().back(), "BannerHost::playAds 9 :  play");
}

// The displayed vector is held apart from the host, so the test can still read it after the only
// strong reference is dropped. The weak pointer shows that the banner kept the host alive through
// no strong reference of its own.
TEST_F(BottomBannerTest, AHostGoneWhileTheStripSlidesInHearsNothing) {
  request()->answerForTesting(kBanner50);
  env.runUntilIdle();
  ASSERT_NE(host->banner.adBanner(), nullptr);
  const auto heard = host->displayed;
  std::weak_ptr<BannerHost> gone = host;
  host.reset();
  ASSERT_TRUE(gone.expired());
  env.fastForwardBy(500ms);
  EXPECT_TRUE(heard->empty());
}

// This banner never made a manager or showed a strip, so clear leaves the table at 416 even though
// a 100-high frame was stored.
TEST_F(BottomBannerTest, WithoutAWrapperTakingItDownDoesNothing) {
  BottomBanner bare;
  bare.setHost(host);
  bare.setTableFrameBeforeAd({0, 0, 320, 100});
  bare.clear();
  EXPECT_EQ(host->table->frame(), ui::Rect(0, 0, 320, 416));
}

}  // namespace
