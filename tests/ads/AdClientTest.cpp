// The ad-serving client stand-in: its answers over HTTP from zarn-service, its failures, and how
// its slots play on the run loop's clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Find.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdManager.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/ads/InAppView.h"
#include "tests/support/LocalService.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Every notification of the client posted for one context, as "name" or "name:detail".
class Heard {
public:
  // Observes each of the five client notifications, only those sent for this context. The detail
  // is the "error" entry, or else "subEventName", or else nothing. For slotEnded the slot's
  // customId is used instead. The tokens are held for the object's lifetime.
  explicit Heard(const ads::Context& context) {
    for (auto name :
         {ads::kRequestComplete, ads::kSlotEnded, ads::kRendererEvent, ads::kInAppViewOpen, ads::kInAppViewClose}) {
      tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserver(
          name,
          [this](const ns::Notification& n) {
            std::string detail =
                ns::stringValue(n.userInfo.value("error", n.userInfo.value("subEventName", ns::Value(""))));
            if (n.name == ads::kSlotEnded) detail = ns::stringValue(n.userInfo.value("customId", ns::Value("")));
            lines.push_back(detail.empty() ? n.name : n.name + ":" + detail);
          },
          &context));
    }
  }
  Lines lines;

private:
  std::vector<ns::ObserverToken> tokens_;
};

class AdClientTest : public zarn::test::EnvironmentTest {
protected:
  // Each context comes from its own new manager, set to the network id and the server URL given.
  std::shared_ptr<ads::Context> newContext(const std::string& server) {
    auto manager = ads::newAdManager();
    manager->setNetworkId(385921);
    manager->setServerURL(server);
    return manager->newContext();
  }
};

TEST_F(AdClientTest, TheServerAnswersBannerAndPrerollSlotsFromItsFixture) {
  auto& service = zarn::test::LocalService::start();
  auto banner = newContext(service.baseUrl() + "/ad/p/1?");
  banner->setSiteSection("iphone_videobrowse", 0, 3, 385921, 0);
  banner->addSiteSectionNonTemporalSlot("iphone_videobrowse", std::nullopt, 320, 48, std::nullopt, true, 0,
                                        std::nullopt, std::nullopt, {});
  // The value holds & and =, yet below it arrives as one kv parameter, "iphone_artist=a&b=c".
  banner->addKeyValue("iphone_artist", "a&b=c");
  auto tv = newContext(service.baseUrl() + "/ad/p/1?");
  tv->setRequestMode(ads::kRequestModeLive);
  tv->addTemporalSlot("zarntv_iphone", "preroll", 0, std::nullopt, 0, 30, 30, std::nullopt, std::nullopt);
  tv->setVideoAsset("ZARNTV123456", 0, 0, 2, std::nullopt, 1, 4, 385921, 1);
  Heard heardBanner(*banner);
  Heard heardTV(*tv);
  banner->submitRequest(5.0);
  tv->submitRequest(5.0);
  // Waits until both requests complete, then drains the run loop so their notifications are
  // delivered.
  ASSERT_TRUE(env.runUntil([&] { return banner->isCompleted() && tv->isCompleted(); }));
  env.runUntilIdle();

  EXPECT_EQ(heardBanner.lines, Lines{"requestComplete"});
  auto slots = banner->siteSectionNonTemporalSlots();
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0]->customId(), "iphone_videobrowse");
  const auto& rendition = slots[0]->adInstances().at(0)->primaryCreativeRendition();
  // The banner slot asked for 320x48, but the fixture answers 320x50, and the slot's base view
  // takes the answered size.
  EXPECT_EQ(std::pair(rendition.width, rendition.height), std::pair(320, 50));
  EXPECT_EQ(slots[0]->slotBase()->frame().size, (ui::Size{320, 50}));

  auto prerolls = tv->getSlotsByTimePositionClass(ads::kTimePositionClassPreroll);
  ASSERT_EQ(prerolls.size(), 1u);
  EXPECT_EQ(prerolls[0], tv->getSlotByCustomId("zarntv_iphone"));
  // A slot's duration is the sum of its ads, 15.6 + 14.7 here.
  EXPECT_DOUBLE_EQ(prerolls[0]->totalDuration(), 15.6 + 14.7);
  EXPECT_TRUE(tv->siteSectionNonTemporalSlots().empty());

  auto sent = service.requestsTo("/ad/p/1");
  ASSERT_EQ(sent.size(), 2u);
  // The two requests may arrive in either order. The one carrying nslot is the banner's.
  const auto& bannerSent = sent[0].query("nslot") ? sent[0] : sent[1];
  const auto& tvSent = sent[0].query("nslot") ? sent[1] : sent[0];
  EXPECT_EQ(bannerSent.query("kv"), "iphone_artist=a&b=c");
  EXPECT_EQ(bannerSent.query("nslot"), "iphone_videobrowse,320x48");
  EXPECT_EQ(tvSent.query("mode"), "live");
  EXPECT_EQ(tvSent.query("tslot"), "zarntv_iphone");
}

TEST_F(AdClientTest, AFailedRequestCompletesOnceWithAnError) {
  auto& service = zarn::test::LocalService::start();
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string server;
  };
  const std::vector<Case> cases{
      {"server error", [&] { service.inject("GET", "/ad/p/1", zarn::service::Fault::status(500)); }, "/ad/p/1?"},
      {"unreadable answer",
       [&] { service.inject("GET", "/ad/p/1", zarn::service::Fault::status(200, "{\"slots\": 3}")); }, "/ad/p/1?"},
      {"dropped connection", [&] { service.inject("GET", "/ad/p/1", zarn::service::Fault::dropped()); }, "/ad/p/1?"},
      {"no server", [] {}, "not a url"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearFaults();
    c.arrange();
    // A server starting with '/' is a path on the local service. "not a url" is used as it is.
    auto context = newContext(c.server.front() == '/' ? service.baseUrl() + c.server : c.server);
    Heard heard(*context);
    context->submitRequest(5.0);
    ASSERT_TRUE(env.runUntil([&] { return context->isCompleted(); }));
    // 6 s is past the 5.0 s timeout, so a second, late completion would also be heard.
    env.fastForwardBy(6s);
    ASSERT_EQ(heard.lines.size(), 1u);
    // rfind(…, 0) == 0 checks that the line starts with "requestComplete:", so the completion must
    // carry an error detail.
    EXPECT_EQ(heard.lines[0].rfind("requestComplete:", 0), 0u) << heard.lines[0];
    EXPECT_TRUE(context->getSlotsByTimePositionClass(ads::kTimePositionClassPreroll).empty());
  }
}

TEST_F(AdClientTest, ASlotPlaysItsAdsOnTheRunLoopClock) {
  // Keeps submitRequest off the network, so answerForTesting supplies the slots.
  ads::setHoldsRequestsForTesting(true);
  auto context = newContext("https://ads.zarn.com/ad/p/1?");
  Heard heard(*context);
  context->submitRequest(5.0);
  context->answerForTesting(
      {{{"pre", ads::kTimePositionClassPreroll, {{15, 640, 360, "https://x.zarn.com/1"}, {30, 640, 360, {}}}, {}},
        {"mid", ads::kTimePositionClassMidroll, {}, 29.7}}});
  env.runUntilIdle();
  auto slot = context->getSlotByCustomId("pre");
  ASSERT_TRUE(slot);
  // The midroll has no ads, so its duration is the 29.7 given in its answer.
  EXPECT_EQ(context->getSlotByCustomId("mid")->totalDuration(), 29.7);

  slot->play();
  env.runUntilIdle();
  // Playing the slot fires the first ad's impression at once.
  EXPECT_EQ(heard.lines, (Lines{"requestComplete", "FW_NOTIFICATION_RENDERER_EVENT:defaultImpression"}));
  env.fastForwardBy(10s);
  EXPECT_DOUBLE_EQ(slot->playheadTime(), 10);
  EXPECT_EQ(slot->currentAdInstance(), slot->adInstances()[0]);

  slot->pause();
  env.fastForwardBy(100s);
  // While paused, 100 s of clock leave the playhead where it was.
  EXPECT_DOUBLE_EQ(slot->playheadTime(), 10);
  slot->resume();
  // 10 s before the pause plus these 5 s reach the 15 s boundary, so the second ad starts and
  // fires its own impression.
  env.fastForwardBy(5s);  // the second ad starts
  EXPECT_EQ(heard.lines.size(), 3u);
  EXPECT_EQ(slot->currentAdInstance(), slot->adInstances()[1]);

  // The slot is 15 + 30 = 45 s long. At 44 s, 999 ms is not yet the end, and one more ms ends it
  // at exactly 45.
  slot->setPlayheadForTesting(44);
  env.fastForwardBy(999ms);
  EXPECT_EQ(heard.lines.back(), "FW_NOTIFICATION_RENDERER_EVENT:defaultImpression");
  env.fastForwardBy(1ms);
  EXPECT_EQ(heard.lines.back(), "slotEnded:pre");
  EXPECT_EQ(slot->state(), ads::Slot::State::Ended);
  EXPECT_DOUBLE_EQ(slot->playheadTime(), 45);
}

TEST_F(AdClientTest, TheInAppBrowserComesUpOverTheScreenOnShowAndItsCloseButtonTakesItAway) {
  auto screen = std::make_shared<ui::ViewController>();
  auto window = zarn::test::showControllerOnScreen(screen);
  ads::setHoldsRequestsForTesting(true);
  auto context = newContext("https://ads.zarn.com/ad/p/1?");
  Heard heard(*context);
  context->submitRequest(5.0);
  context->answerForTesting({{{"pre", 1, {{15, 640, 360, "https://x.zarn.com/1"}}, {}}}});
  auto slot = context->getSlotByCustomId("pre");
  slot->play();
  // Sending the default click to the current ad's renderer opens the in-app browser on that ad's
  // click URL.
  slot->currentAdInstance()->rendererController().processEvent(std::string(ads::kDefaultClick));
  env.fastForwardBy(1s);

  EXPECT_TRUE(context->isInAppViewOpen());
  EXPECT_EQ(context->inAppViewURL(), "https://x.zarn.com/1");
  const auto browser = std::dynamic_pointer_cast<ads::InAppViewController>(screen->presentedViewController());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->webView()->loadingRequest()->url, "https://x.zarn.com/1");

  const auto closed = ui::tapShowing("Close");
  env.fastForwardBy(1s);

  EXPECT_TRUE(closed) << closed.said;
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_FALSE(context->isInAppViewOpen());
  EXPECT_EQ(heard.lines, (Lines{"requestComplete", "FW_NOTIFICATION_RENDERER_EVENT:defaultImpression", "inAppViewOpen",
                                "inAppViewClose"}));
  // Once closed, no Close button is left to tap.
  EXPECT_FALSE(ui::tapShowing("Close")) << "closed once";
}

}  // namespace
