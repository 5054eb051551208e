// The base table screen's bottom banner: where the strip, its shadow, the ad and the table end up,
// and how taking the banner down gives the table its height back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "tests/screens/ScreenHostDouble.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

// A list screen asking for its banner each time it appears, as the screens of the catalogue do.
class BannerScreen : public ZarnBaseViewController {
public:
  // ownLocation and ownBottom let a case make the subclass place the strip itself. displayed keeps
  // every frame reported through adBannerDidDisplay, in order.
  bool ownLocation = false;
  double ownBottom = 0;
  std::vector<ui::Rect> displayed;

  // The base class's appearance runs first, and a later test shows it takes down any banner
  // already showing. Then a fresh request is made with this screen as its controller, and its
  // context replaces the old one.
  void viewWillAppear(bool animated) override {
    ZarnBaseViewController::viewWillAppear(animated);
    setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID("iphone_videobrowse",
                                                                                       shared_from_this(), nullptr));
  }
  bool providedLocationForAdBanner() override { return ownLocation; }
  double bottomLeftCornerForAdBanner() override { return ownBottom; }
  void adBannerDidDisplay(ui::Rect frame) override { displayed.push_back(frame); }
};

// Builds an answer with one display slot for the "iphone_videobrowse" request, holding a single
// entry of the given width and height.
ads::AdAnswer bannerOf(int width, int height) {
  return {{{"iphone_videobrowse", ads::kTimePositionClassDisplay, {{0, width, height, {}}}, {}}}};
}

class BaseScreenBannerTest : public zarn::test::ScreenTest {
protected:
  // Holding requests means nothing is answered until the test calls answerForTesting or
  // failForTesting on a context.
  void SetUp() override { ads::setHoldsRequestsForTesting(true); }

  std::shared_ptr<zarn::test::ScreenHostDouble> host = zarn::test::ScreenHostDouble::install();
  std::shared_ptr<BannerScreen> screen = std::make_shared<BannerScreen>();
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<ui::Window> window;

  // Puts the screen at the root of a navigation controller in an on-screen window and runs until
  // idle. By then viewWillAppear has submitted the first banner request.
  void show() {
    nav = ui::NavigationController::create(screen);
    window = zarn::test::showControllerOnScreen(nav);
    env.runUntilIdle();
  }
  // Answers the screen's latest request with a banner and lets the strip slide in.
  void answerBanner(int width, int height) {
    screen->fwContext()->answerForTesting(bannerOf(width, height));
    env.runUntilIdle();
    // The half second lets the strip's slide-in finish before any frame is checked.
    env.fastForwardBy(500ms);
  }
  ui::Rect tableFrame() { return screen->tableView()->frame(); }
};

TEST_F(BaseScreenBannerTest, TheStripSlidesInBelowTheTableWhichGetsShorter) {
  struct Case {
    std::string name;
    bool pad = false;
    ui::Rect table;
    std::vector<std::pair<int, int>> banners;  // answered one after another, each a new request
    bool ownLocation = false;
    double ownBottom = 0;
    ui::Rect strip, shadow, ad, tableAfter;
  };
  // The strip takes the banner's height at the table's old bottom, and an 11-high shadow sits
  // right above it. For example, 366 - 50 = 316 for the strip and 316 - 11 = 305 for the shadow,
  // and the table shrinks to 316. A second banner of 48 is measured from the recorded 366, not
  // from 316: strip 318, shadow 307. A 300-wide ad is centred at (320 - 300) / 2 = 10, and on the
  // 768 view at (768 - 320) / 2 = 224. With ownBottom 200 the strip sits at 200 - 50 = 150, yet
  // the table still loses only the banner's 50.
  const std::vector<Case> cases{
      {"a first banner 50 high",
       false,
       {0, 0, 320, 366},
       {{320, 50}},
       false,
       0,
       {0, 316, 320, 50},
       {0, 305, 320, 11},
       {0, 0, 320, 50},
       {0, 0, 320, 316}},
      {"a second banner while one shows",
       false,
       {0, 0, 320, 366},
       {{320, 50}, {320, 48}},
       false,
       0,
       {0, 318, 320, 48},
       {0, 307, 320, 11},
       {0, 0, 320, 48},
       {0, 0, 320, 318}},
      {"a narrower ad is centred",
       false,
       {0, 0, 320, 366},
       {{300, 50}},
       false,
       0,
       {0, 316, 320, 50},
       {0, 305, 320, 11},
       {10, 0, 300, 50},
       {0, 0, 320, 316}},
      {"on a wide view",
       true,
       {0, 0, 768, 900},
       {{320, 50}},
       false,
       0,
       {0, 850, 768, 50},
       {0, 839, 768, 11},
       {224, 0, 320, 50},
       {0, 0, 768, 850}},
      {"the subclass places the strip",
       false,
       {0, 0, 320, 366},
       {{320, 50}},
       true,
       200,
       {0, 150, 320, 50},
       {0, 139, 320, 11},
       {0, 0, 320, 50},
       {0, 0, 320, 316}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::useDeviceProfile(c.pad ? ui::DeviceProfile::pad768x1024at1() : ui::DeviceProfile::phone320x480at2());
    // A fresh screen for each case, so no earlier banner, record or request carries over. show()
    // also replaces the navigation controller and the window.
    screen = std::make_shared<BannerScreen>();
    screen->ownLocation = c.ownLocation;
    screen->ownBottom = c.ownBottom;
    show();
    // The frame set after appearing is the one the banner shortens and records as the frame before
    // adjustment.
    screen->tableView()->setFrame(c.table);
    std::shared_ptr<ui::View> firstStrip;
    for (const auto& [width, height] : c.banners) {
      // The first banner answers the request made on appearing. Each later one needs a new request
      // made by hand, and its strip replaces the first, which must leave the view.
      if (!firstStrip) {
        answerBanner(width, height);
        firstStrip = screen->adBanner();
      } else {
        screen->setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(
            "iphone_videobrowse", std::static_pointer_cast<ui::ViewController>(screen), nullptr));
        answerBanner(width, height);
      }
    }
    const auto strip = screen->adBanner();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->superview(), screen->view());
    EXPECT_EQ(strip->frame(), c.strip);
    EXPECT_EQ(strip->backgroundColor(), ui::Color::rgb255(43, 43, 43));
    EXPECT_EQ(screen->adBannerShadow()->frame(), c.shadow);
    EXPECT_FALSE(screen->adBannerShadow()->isUserInteractionEnabled());
    EXPECT_EQ(tableFrame(), c.tableAfter);
    EXPECT_EQ(screen->tableViewFrameBeforeAdjustmentForAd(), c.table);
    EXPECT_EQ(screen->displayed.back(), c.strip);
    if (c.banners.size() > 1) EXPECT_EQ(firstStrip->superview(), nullptr);

    // The ad's base view sits inside the strip, keeps its position under flexible side margins,
    // and is fully transparent, along with its direct subviews.
    const auto slot = screen->bottomAdSlot();
    const auto ad = slot->slotBase();
    EXPECT_EQ(ad->superview(), strip);
    EXPECT_EQ(ad->frame(), c.ad);
    EXPECT_EQ(ad->autoresizingMask(), ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    EXPECT_FALSE(ad->isOpaque());
    EXPECT_EQ(ad->backgroundColor(), ui::Color::clearColor());
    for (const auto& inner : ad->subviews()) EXPECT_FALSE(inner->isOpaque());
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(slot->state(), ads::Slot::State::Playing);
    // The last breadcrumb comes from the request's completion and records that the slot was
    // played.
    EXPECT_TRUE(crash::Reporter::shared().breadcrumbs().back().starts_with("ZarnBaseViewController::onReqComplete "));
    EXPECT_TRUE(crash::Reporter::shared().breadcrumbs().back().ends_with(" :  play"));
  }
}

// A failure leaves only its breadcrumb. An empty answer to a new request shows nothing even a
// second later. The table keeps 366, and no pre-ad frame is recorded (an empty rect).
TEST_F(BaseScreenBannerTest, AFailedOrEmptyAnswerShowsNoBanner) {
  show();
  screen->tableView()->setFrame({0, 0, 320, 366});
  screen->fwContext()->failForTesting("no fill");
  env.runUntilIdle();
  EXPECT_EQ(crash::Reporter::shared().breadcrumbs(),
            std::vector<std::string>{"FW ad request failed. Will start playing video content..."});

  screen->setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(
      "iphone_videobrowse", std::static_pointer_cast<ui::ViewController>(screen), nullptr));
  screen->fwContext()->answerForTesting({});
  env.runUntilIdle();
  env.fastForwardBy(1s);
  EXPECT_FALSE(screen->adBanner() || screen->adBannerShadow() || screen->bottomAdSlot());
  EXPECT_EQ(tableFrame(), ui::Rect(0, 0, 320, 366));
  EXPECT_EQ(screen->tableViewFrameBeforeAdjustmentForAd(), ui::Rect());
}

TEST_F(BaseScreenBannerTest, TakingTheBannerDownGivesBackTheLatestFullHeight) {
  show();
  screen->tableView()->setFrame({0, 0, 320, 366});
  screen->clearAds();  // never showed a banner: nothing changes
  EXPECT_EQ(tableFrame(), ui::Rect(0, 0, 320, 366));

  // With a banner, clearing stops the slot, drops the strip, shadow and slot, and gives the table
  // back its recorded 366.
  answerBanner(320, 50);
  const auto slot = screen->bottomAdSlot();
  screen->clearAds();
  EXPECT_EQ(tableFrame(), ui::Rect(0, 0, 320, 366));
  EXPECT_EQ(slot->state(), ads::Slot::State::Stopped);
  EXPECT_FALSE(screen->adBanner() || screen->adBannerShadow() || screen->bottomAdSlot());

  // The table is shortened while no banner shows (the TV bar): that height is the new base.
  screen->tableView()->setFrame({0, 0, 320, 322});
  // Clearing with no banner showing takes the current 322 as the new base. A 50-high banner then
  // leaves 272, and clearing returns to 322, not to the earlier 366.
  screen->clearAds();
  EXPECT_EQ(tableFrame(), ui::Rect(0, 0, 320, 322));
  screen->setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(
      "iphone_videobrowse", std::static_pointer_cast<ui::ViewController>(screen), nullptr));
  answerBanner(320, 50);
  EXPECT_EQ(tableFrame(), ui::Rect(0, 0, 320, 272));
  screen->clearAds();
  EXPECT_EQ(tableFrame(), ui::Rect(0, 0, 320, 322));
}

TEST_F(BaseScreenBannerTest, AppearingAgainTakesTheBannerDownBeforeANewRequest) {
  show();
  screen->tableView()->setFrame({0, 0, 320, 366});
  answerBanner(320, 50);
  const auto first = screen->fwContext();

  // Covering the screen takes the banner down and restores the table. Uncovering makes appearance
  // submit a new request with a different context.
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  EXPECT_FALSE(screen->adBanner());
  EXPECT_EQ(tableFrame(), ui::Rect(0, 0, 320, 366));
  nav->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_NE(screen->fwContext(), first);
  EXPECT_FALSE(screen->adBanner());

  // The banner of the earlier request no longer reaches the screen.
  first->answerForTesting(bannerOf(320, 50));
  env.runUntilIdle();
  EXPECT_FALSE(screen->adBanner());
}

}  // namespace
