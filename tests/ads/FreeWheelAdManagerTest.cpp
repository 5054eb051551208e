/*
 * Drives the shared ad wrapper's request methods against a test ad client, then checks the exact
 * list of set-up calls each returned context records and how completions reach listeners. Every
 * request first replays the five profile and key-value lines from setUpLines and then the lines of
 * its own kind. The fixture pins the random source, so the numbers drawn into site sections and
 * video assets are known in advance. Most tests hold requests, so completions happen only when a
 * test calls answerForTesting or failForTesting and then pumps the environment loop. Switching the
 * test user to the test ad network between requests yields a second manager, while each context
 * keeps the manager it was made with.
 */
#include "Classes/ads/FreeWheelAdManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZarnTestUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Random.h"
#include "platform/ui/Device.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdManager.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// A controller that hears its own completions and writes them down.
class RecordingController : public AdRequestCompletionListener {
public:
  // The lines are shared so the test can still read them after the controller itself has been
  // released, as in the "gone" case.
  explicit RecordingController(std::shared_ptr<Lines> heard) : heard_(std::move(heard)) {}
  void onReqComplete(const ns::Notification& notification) override {
    // Any completion whose userInfo holds an "error" key counts as an error; everything else, an
    // empty answer included, counts as answered.
    heard_->push_back(notification.userInfo.contains("error") ? "error" : "answered");
    // Senders are kept so a test can check, by comparing addresses with context.get(), that a
    // completion came from the controller's own context.
    senders.push_back(notification.sender);
  }
  std::vector<const void*> senders;

private:
  std::shared_ptr<Lines> heard_;
};

// A controller that does not implement the listener interface.
class PlainController {
public:
  // Its only member is a virtual destructor and it has no completion callback, so a request made
  // for it has nobody to notify.
  virtual ~PlainController() = default;
};

class FreeWheelAdManagerTest : public zarn::test::EnvironmentTest {
protected:
  // Each test starts with the random source yielding 7, 8, 9 and so on; the lambda owns its copy
  // of next and is mutable so every call advances it.
  void SetUp() override {
    std::uint32_t next = 7;
    ns::setRandomSourceForTesting([next]() mutable { return next++; });
  }

  // The common set-up, for the production network unless `test`.
  static Lines setUpLines(bool test = false) {
    // The Application_ID line joins the bundle's display name and short version, each defaulting
    // to empty when the key is absent.
    const auto& info = ns::Bundle::mainBundle().infoDictionary();
    return {test ? "setProfile(96749:zarn_mobile_test, nil, nil, nil)"
                 : "setProfile(385921:zarn_mobile_live, nil, nil, nil)",
            "addKeyValue(Device_Type, " + AnalyticsManager::devicePlatformString() + ")",
            "addKeyValue(SDK_Version, " + ads::productName() + " " + ads::productVersion() + ")",
            "addKeyValue(Application_ID, " + info.value("CFBundleDisplayName", "") + " " +
                info.value("CFBundleShortVersionString", "") + ")",
            "setParameter(renderer.video.clickDetection, NO, 1)"};
  }

  // One rendition with a stream URL means requests for this video take duration 215 and that URL
  // from the video itself rather than fetching renditions.
  static std::shared_ptr<Video> videoWithStream() {
    auto video = Video::initFromDictionary({{"isrc", "USV111300001"}, {"duration_in_seconds", 215}});
    video->setRenditions(
        Video::Renditions{Rendition::initFromDictionary({{"url", "https://streams.zarn.com/a.m3u8"}})});
    return video;
  }

  // The process-wide instance, used by every test except the delegate test, which builds a wrapper
  // of its own.
  FreeWheelAdManager& wrapper = FreeWheelAdManager::sharedInstance();
};

TEST_F(FreeWheelAdManagerTest, EachRequestKindRecordsItsSetUpInOrder) {
  // Held requests get no answer of their own, so only the recorded set-up calls matter in this
  // test.
  ads::setHoldsRequestsForTesting(true);
  // Video and banner requests use request mode 1 and live TV requests mode 2, each followed by the
  // same two capability lines.
  const Lines basics{"setRequestMode(1)", "setCapability(checkCompanion, 0)", "setCapability(checkTargeting, 0)"};
  const Lines liveBasics{"setRequestMode(2)", "setCapability(checkCompanion, 0)", "setCapability(checkTargeting, 0)"};
  const std::string banner =
      "addSiteSectionNonTemporalSlot(iphone_videobrowse, nil, 320, 48, nil, 1, 0, nil, nil, [320x45 320x50 300x48 "
      "300x50])";
  struct Case {
    std::string name;
    bool pad;
    // Makes the request on the given wrapper and returns its context, whose calls() are compared.
    std::function<std::shared_ptr<ads::Context>(FreeWheelAdManager&)> request;
    Lines expected;
  };
  // Flattens several line lists into one, in the order given.
  auto concat = [](std::initializer_list<Lines> parts) {
    Lines all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // Each TV case differs only in its title; the request always has no controller and a fresh view.
  auto tv = [](std::optional<std::string> title) {
    return [title](FreeWheelAdManager& w) {
      return w.submitAdRequestForZarnTVWithCurrentProgramName(title, nullptr, ui::View::create());
    };
  };
  // Site section gets 7 and the video asset 8, the first two draws of the reset random source.
  // Phone video passes a view and expects setVideoDisplayBase(view); iPad video passes nullptr and
  // gets nil. A missing or empty title adds no zarntv_program key, while a real title adds it
  // right after playlist_creator.
  const std::vector<Case> cases{
      {"video on the phone", false,
       [](FreeWheelAdManager& w) { return w.submitAdRequestForVideo(videoWithStream(), nullptr, ui::View::create()); },
       concat({{"addKeyValue(playlist_creator, USV111300001)"},
               basics,
               {"setSiteSection(iphone_watchpage, 0, 7, 385921, 0)",
                "setVideoAsset(USV111300001, 0, 215, 1, https://streams.zarn.com/a.m3u8, 1, 8, 385921, 28507361)",
                "setVideoDisplayBase(view)", "submitRequest(5)"}})},
      {"video on the iPad", true,
       [](FreeWheelAdManager& w) { return w.submitAdRequestForVideo(videoWithStream(), nullptr, nullptr); },
       concat({{"addKeyValue(playlist_creator, USV111300001)"},
               basics,
               {"setSiteSection(ipad_watchpage, 0, 7, 385921, 0)",
                "setVideoAsset(USV111300001, 0, 215, 1, https://streams.zarn.com/a.m3u8, 1, 8, 385921, 28507361)",
                "setVideoDisplayBase(nil)", "submitRequest(5)"}})},
      {"TV without a title", false, tv(std::nullopt),
       concat({{"addKeyValue(playlist_creator, ZARNTV123456)"},
               liveBasics,
               {"setRequestDuration(30)", "addTemporalSlot(zarntv_iphone, preroll, 0, nil, 0, 30, 30, nil, nil)",
                "setSiteSection(zarntv_iphone, 0, 7, 385921, 0)",
                "setVideoAsset(ZARNTV123456, 0, 0, 2, nil, 1, 8, 385921, 28507361)",
                "setVideoAssetCurrentTimePosition(0)", "setVideoDisplayBase(view)", "submitRequest(5)"}})},
      {"TV with an empty title on the iPad", true, tv(""),
       concat({{"addKeyValue(playlist_creator, ZARNTV123456)"},
               liveBasics,
               {"setRequestDuration(30)", "addTemporalSlot(zarntv_ipad, preroll, 0, nil, 0, 30, 30, nil, nil)",
                "setSiteSection(zarntv_ipad, 0, 7, 385921, 0)",
                "setVideoAsset(ZARNTV123456, 0, 0, 2, nil, 1, 8, 385921, 28507361)",
                "setVideoAssetCurrentTimePosition(0)", "setVideoDisplayBase(view)", "submitRequest(5)"}})},
      {"TV with a title", false, tv("Live & Loud"),
       concat({{"addKeyValue(playlist_creator, ZARNTV123456)", "addKeyValue(zarntv_program, Live & Loud)"},
               liveBasics,
               {"setRequestDuration(30)", "addTemporalSlot(zarntv_iphone, preroll, 0, nil, 0, 30, 30, nil, nil)",
                "setSiteSection(zarntv_iphone, 0, 7, 385921, 0)",
                "setVideoAsset(ZARNTV123456, 0, 0, 2, nil, 1, 8, 385921, 28507361)",
                "setVideoAssetCurrentTimePosition(0)", "setVideoDisplayBase(view)", "submitRequest(5)"}})},
      {"banner without params, on the iPad too", true,
       [](FreeWheelAdManager& w) { return w.submitAdRequestForBannerWithSSID("iphone_videobrowse", nullptr, nullptr); },
       concat({basics, {"setSiteSection(iphone_videobrowse, 0, 7, 385921, 0)", banner, "submitRequest(5)"}})},
      {"banner with params after the slot, in key order", false,
       [](FreeWheelAdManager& w) {
         // The parameters are given with zone first, yet the expected lines add them after the
         // banner slot sorted by key: iphone_artist, then zone.
         return w.submitAdRequestForBannerWithSSID("iphone_videobrowse", nullptr,
                                                   {{"zone", "b"}, {"iphone_artist", "emerging_artists"}});
       },
       concat({basics,
               {"setSiteSection(iphone_videobrowse, 0, 7, 385921, 0)", banner,
                "addKeyValue(iphone_artist, emerging_artists)", "addKeyValue(zone, b)", "submitRequest(5)"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The device profile picks the iphone_ or ipad_ site section names for video and TV; a banner
    // keeps the SSID it was given even on the iPad.
    ui::useDeviceProfile(c.pad ? ui::DeviceProfile::pad768x1024at1() : ui::DeviceProfile::phone320x480at2());
    // Reset per case, so every request draws 7 and then 8 whatever earlier cases consumed.
    std::uint32_t next = 7;
    ns::setRandomSourceForTesting([next]() mutable { return next++; });
    auto context = c.request(wrapper);
    ASSERT_TRUE(context);
    // Every expectation is the five production set-up lines followed by the kind's own lines.
    EXPECT_EQ(context->calls(), concat({setUpLines(), c.expected}));
  }
}

TEST_F(FreeWheelAdManagerTest, TheTestAdSwitchGivesANewManagerWhileTheOldContextStillWorks) {
  // Requests in this test are not held; they go to the local service, which answers them.
  auto& service = zarn::test::LocalService::start();
  auto heard = std::make_shared<Lines>();
  auto controller = std::make_shared<RecordingController>(heard);

  auto first = wrapper.submitAdRequestForBannerWithSSID("iphone_videobrowse", controller, nullptr);
  // The switch takes effect between the two calls, so the second request gets a new manager built
  // with the test profile.
  ZarnTestUser::defaultTestUser().setUseTestAdNetwork(true);
  auto second = wrapper.submitAdRequestForBannerWithSSID("iphone_videobrowse", controller, nullptr);
  ASSERT_TRUE(first && second);

  // The first context keeps the production manager, network 385921, while the second has the test
  // one, 96749.
  EXPECT_NE(first->adManager(), second->adManager());
  EXPECT_EQ(first->adManager()->networkId(), 385921u);
  EXPECT_EQ(second->adManager()->networkId(), 96749u);
  // The test manager's server URL points at the local service's /ad/p/1? endpoint.
  EXPECT_EQ(second->adManager()->serverURL(), zarn::test::LocalService::baseUrl() + "/ad/p/1?");
  // The test profile line replaces the production one as the first recorded call.
  EXPECT_EQ(second->calls().front(), setUpLines(true).front());
  // Index 8 follows five set-up lines and three basics. Its draw is 8 because the first request
  // already took 7 from the source set in SetUp.
  EXPECT_EQ(second->calls()[8], "setSiteSection(iphone_videobrowse, 0, 8, 96749, 0)");
  // getAdManager now reports the newest manager.
  EXPECT_EQ(FreeWheelAdManager::getAdManager(), second->adManager());

  // Both requests complete, including the one made on the replaced manager.
  ASSERT_TRUE(env.runUntil([&] { return heard->size() == 2; }));
  EXPECT_EQ(*heard, (Lines{"answered", "answered"}));
  // The first context still parsed its answer into exactly one non-temporal slot.
  ASSERT_EQ(first->siteSectionNonTemporalSlots().size(), 1u);
  auto sent = service.requestsTo("/ad/p/1");
  ASSERT_EQ(sent.size(), 2u);
  // A set is compared because the two requests may reach the service in either order; each carries
  // its own network in the nw query.
  std::set<std::optional<std::string>> networks{sent[0].query("nw"), sent[1].query("nw")};
  EXPECT_EQ(networks, (std::set<std::optional<std::string>>{"385921", "96749"}));
}

TEST_F(FreeWheelAdManagerTest, EachControllerHearsOnlyItsOwnRequest) {
  ads::setHoldsRequestsForTesting(true);
  auto heardA = std::make_shared<Lines>();
  auto heardB = std::make_shared<Lines>();
  auto heardGone = std::make_shared<Lines>();
  auto a = std::make_shared<RecordingController>(heardA);
  auto b = std::make_shared<RecordingController>(heardB);
  auto gone = std::make_shared<RecordingController>(heardGone);
  auto plain = std::make_shared<PlainController>();

  auto contextA = wrapper.submitAdRequestForBannerWithSSID("iphone_videobrowse", a, nullptr);
  auto contextB = wrapper.submitAdRequestForZarnTVWithCurrentProgramName("Show", b, nullptr);
  auto contextPlain = wrapper.submitAdRequestForBannerWithSSID("iphone_artistbrowse", plain, nullptr);
  auto contextGone = wrapper.submitAdRequestForBannerWithSSID("iphone_videobrowse", gone, nullptr);
  // Dropping the test's only reference before the answer; that answer must then reach nobody.
  gone.reset();
  // A request whose controller has no listener interface is still submitted.
  ASSERT_TRUE(contextPlain && contextPlain->isSubmitted());

  // B fails and the plain and gone contexts are answered, none of which may reach A.
  contextB->failForTesting("no fill");
  contextPlain->answerForTesting({});
  contextGone->answerForTesting({});
  env.runUntilIdle();
  EXPECT_EQ(*heardA, Lines{});
  EXPECT_EQ(*heardB, Lines{"error"});
  // B hears exactly one completion, sent by its own context.
  EXPECT_EQ(b->senders, std::vector<const void*>{contextB.get()});

  // Only now is A's own context answered.
  contextA->answerForTesting({});
  env.runUntilIdle();
  EXPECT_EQ(*heardA, Lines{"answered"});
  EXPECT_EQ(a->senders, std::vector<const void*>{contextA.get()});
  // The released controller heard nothing, and B heard no second completion.
  EXPECT_EQ(*heardGone, Lines{});
  EXPECT_EQ(*heardB, Lines{"error"});
}

TEST_F(FreeWheelAdManagerTest, DroppingTheContextEndsTheRegistration) {
  ads::setHoldsRequestsForTesting(true);
  auto heard = std::make_shared<Lines>();
  auto controller = std::make_shared<RecordingController>(heard);
  auto context = wrapper.submitAdRequestForBannerWithSSID("iphone_videobrowse", controller, nullptr);
  // The answer is queued, but the context is dropped before the loop runs, so its completion must
  // never be delivered.
  context->answerForTesting({});
  context.reset();
  env.runUntilIdle();
  EXPECT_EQ(*heard, Lines{});
}

TEST_F(FreeWheelAdManagerTest, AnUnansweredRequestCompletesWithAnErrorAtFiveSeconds) {
  ads::setHoldsRequestsForTesting(true);
  auto heard = std::make_shared<Lines>();
  auto controller = std::make_shared<RecordingController>(heard);
  auto context = wrapper.submitAdRequestForVideo(videoWithStream(), controller, nullptr);

  // At 4999 ms nothing has fired; the last millisecond reaches five seconds and the request
  // completes with an error.
  env.fastForwardBy(4999ms);
  EXPECT_EQ(*heard, Lines{});
  env.fastForwardBy(1ms);
  EXPECT_EQ(*heard, Lines{"error"});

  context->answerForTesting({});  // too late: the request is over
  // Ten more seconds bring no second completion.
  env.fastForwardBy(10s);
  EXPECT_EQ(*heard, Lines{"error"});
}

TEST_F(FreeWheelAdManagerTest, AVideoWithoutRenditionsHasThemFetchedWhileItsRequestIsBuilt) {
  auto& service = zarn::test::LocalService::start();
  ads::setHoldsRequestsForTesting(true);
  struct Case {
    std::string isrc;
    std::string location;
  };
  // The first ISRC has renditions on the local service, so its high stream URL goes into the
  // asset; for the second the location is nil.
  for (const auto& c :
       {Case{"USV111300001", service.baseUrl() + "/streams/USV111300001/high.m3u8"}, Case{"USV111300002", "nil"}}) {
    SCOPED_TRACE(c.isrc);
    std::uint32_t next = 7;
    ns::setRandomSourceForTesting([next]() mutable { return next++; });
    auto video = Video::initFromDictionary({{"isrc", c.isrc}, {"duration_in_seconds", 200}});
    auto context = wrapper.submitAdRequestForVideo(video, nullptr, nullptr);
    ASSERT_TRUE(context);
    // Each video causes exactly one renditions request before its request is built.
    EXPECT_EQ(service.requestsTo("/v3/video/renditions/" + c.isrc + ".json").size(), 1u);
    // Index 10 follows five set-up lines, playlist_creator, three basics and the site section;
    // duration 200 comes from the video.
    EXPECT_EQ(context->calls()[10],
              "setVideoAsset(" + c.isrc + ", 0, 200, 1, " + c.location + ", 1, 8, 385921, 28507361)");
  }
}

TEST_F(FreeWheelAdManagerTest, WithoutAnAdManagerNothingIsRequestedAndTheNextCallTriesAgain) {
  ads::setGivesNoAdManagerForTesting(true);
  // Both request kinds return an empty context when the client gives no manager, and the failure
  // is logged.
  EXPECT_FALSE(wrapper.submitAdRequestForBannerWithSSID("iphone_videobrowse", nullptr, nullptr));
  EXPECT_FALSE(wrapper.submitAdRequestForVideo(videoWithStream(), nullptr, nullptr));
  EXPECT_TRUE(env.logs().contains("the ad client returned no ad manager"));

  // Once managers are given again, the next call creates one, so the earlier failure is not kept.
  ads::setGivesNoAdManagerForTesting(false);
  ads::setHoldsRequestsForTesting(true);
  auto context = wrapper.submitAdRequestForBannerWithSSID("iphone_videobrowse", nullptr, nullptr);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->adManager(), FreeWheelAdManager::getAdManager());
  // The new manager has the crash reporter off and the ad library log level at 0.
  EXPECT_FALSE(context->adManager()->isCrashReporterEnabled());
  EXPECT_EQ(ads::logLevel(), 0);
}

// A wrapper of its own, as the base table screen keeps, tells its delegate when it is itself the
// observer of a request; cancelRequest ends that observation.
class RecordingDelegate : public FreeWheelAdManagerDelegate {
public:
  // Records each failure the wrapper forwards.
  void adRequestFailed() override { heard.push_back("failed"); }
  void playAds(const std::shared_ptr<ads::Context>& context) override {
    // Records whether the forwarded context was present.
    heard.push_back(context ? "play context" : "play nil");
  }
  Lines heard;
};

TEST_F(FreeWheelAdManagerTest, AWrapperAsObserverTellsItsDelegateUntilCancelled) {
  ads::setHoldsRequestsForTesting(true);
  // This wrapper is passed as the observer of its own requests below.
  auto own = std::make_shared<FreeWheelAdManager>();
  auto delegate = std::make_shared<RecordingDelegate>();
  own->setDelegate(delegate);

  // The first request is kept aside, and the second is stored as the wrapper's current context.
  auto failed = own->submitAdRequestForBannerWithSSID("iphone_videobrowse", own, nullptr);
  own->setFreewheelAdContext(own->submitAdRequestForBannerWithSSID("iphone_videobrowse", own, nullptr));
  // Failing the first tells the delegate once and logs the reason.
  failed->failForTesting("no fill");
  env.runUntilIdle();
  EXPECT_EQ(delegate->heard, Lines{"failed"});
  EXPECT_TRUE(env.logs().contains("ad request failed! no fill"));

  // The first completion ended every observation of the wrapper's.
  own->freewheelAdContext()->answerForTesting({});
  env.runUntilIdle();
  EXPECT_EQ(delegate->heard, Lines{"failed"});

  // A fresh request is observed again, and its answer makes the delegate play the context.
  auto answered = own->submitAdRequestForBannerWithSSID("iphone_videobrowse", own, nullptr);
  answered->answerForTesting({});
  env.runUntilIdle();
  EXPECT_EQ(delegate->heard, (Lines{"failed", "play context"}));

  auto cancelled = own->submitAdRequestForBannerWithSSID("iphone_videobrowse", own, nullptr);
  // cancelRequest ends the observation of the pending request, so its answer is not forwarded.
  own->cancelRequest();
  cancelled->answerForTesting({});
  env.runUntilIdle();
  EXPECT_EQ(delegate->heard, (Lines{"failed", "play context"}));
}

}  // namespace
