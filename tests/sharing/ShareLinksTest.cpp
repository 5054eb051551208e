// A share whose item lacks its links asks the service once, without holding the main thread: a
// server that says nothing leaves the interface running, and the share follows its reply.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/sharing/ShareActivities.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "platform/foundation/MemoryTransport.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLLoader.h"
#include "platform/system/AccountStore.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Composers.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/Window.h"
#include "tests/sharing/ShareFixtures.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using namespace zarn::test;
using Answer = ns::MemoryTransport;

constexpr const char* kIsrc = "USZRN1300001";
constexpr const char* kLinksPath = "/v1/url/video/USZRN1300001.json";

class ShareLinksTest : public EnvironmentTest {
protected:
  std::shared_ptr<ns::MemoryTransport> transport = std::make_shared<ns::MemoryTransport>();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::Window> window;
  int completed = 0;

  ShareLinksTest() {
    ns::URLLoader::useTransport(transport);
    ns::Settings::setForTesting("apiBaseUrl", "https://api.example");
    ui::MailComposeViewController::setCanSendMailForTesting(true);
    // A server that says nothing until the test lets it.
    transport->hold("GET", "/v1/url/*");
  }
  ~ShareLinksTest() override { transport->release(); }

  void useDevice(const char* systemVersion, bool facebookAccount) {
    auto profile = ui::DeviceProfile::phone320x480at2();
    profile.systemVersion = systemVersion;
    ui::useDeviceProfile(profile);
    window = showControllerOnScreen(root);
    if (facebookAccount) {
      sys::AccountStore::addAccountForTesting({"acc-1", std::string(sys::kAccountTypeFacebook), "maren"});
      sys::AccountStore().requestAccessToAccountsWithType(sys::kAccountTypeFacebook, {}, [](bool, const auto&) {});
      env.runUntilIdle();
    }
  }
  // A video the catalogue knows, without its links.
  static std::shared_ptr<Video> videoWithoutLinks() {
    auto video = makeVideo({.shortLink = std::nullopt, .webPage = std::nullopt});
    video->setIsrc(kIsrc);
    return video;
  }
  void settle() {
    env.runUntilIdle();
    env.fastForwardBy(1s);
  }
};

TEST_F(ShareLinksTest, AMailShareWaitsForTheLinksWithoutHoldingTheMainThread) {
  useDevice("6.1", false);
  const struct {
    const char* label;
    Answer::Answer reply;
    std::string link;
  } cases[] = {
      {"links",
       Answer::json({{"success", true}, {"result", {{"short_url", kVideoShortLink}, {"web_url", kVideoWebPage}}}}),
       kVideoShortLink},
      // A failed fetch is not asked again for this share: it goes on with the host name.
      {"failure", Answer::text("", "text/plain", 500), ns::Settings::string("shareWebHostName")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::size_t asked = transport->requestsTo(kLinksPath).size();
    transport->hold("GET", "/v1/url/*");
    const int before = completed;
    ZMSocialShareManager::defaultManager().shareVideo(videoWithoutLinks(), zarn::kActivityTypeMail,
                                                      [this] { ++completed; }, {});
    // The share returned with its fetch in flight, and the main loop runs on.
    ASSERT_TRUE(env.runUntil([&] { return transport->heldCount() == 1; }));
    env.fastForwardBy(1s);
    EXPECT_EQ(completed, before);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    transport->answer("GET", "/v1/url/*", c.reply);
    transport->release();
    ASSERT_TRUE(env.runUntil([&] { return root->presentedViewController() != nullptr; }));
    settle();
    EXPECT_EQ(completed, before + 1);
    const auto composer = std::dynamic_pointer_cast<ui::MailComposeViewController>(root->presentedViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->messageBody(), "Halo by Beyonce\n" + c.link);
    EXPECT_EQ(transport->requestsTo(kLinksPath).size(), asked + 1);
    // The mail holds a draft: Cancel asks what becomes of it.
    ASSERT_TRUE(ui::tapShowing("Cancel"));
    ASSERT_TRUE(ui::tapShowing("Delete Draft"));
    settle();
  }
}

TEST_F(ShareLinksTest, TheSystemSheetComesUpWithTheLinkOnceItIsThere) {
  useDevice("6.1", true);
  const auto video = videoWithoutLinks();
  const auto shown = ZMSocialShareManager::defaultManager().onShareButtonTappedWithVideo(
      video, root->view(), root, [] {}, [](const auto&) {});
  EXPECT_FALSE(shown);
  ASSERT_TRUE(env.runUntil([&] { return transport->heldCount() == 1; }));
  env.fastForwardBy(1s);
  EXPECT_EQ(root->presentedViewController(), nullptr);

  transport->answer("GET", "/v1/url/*",
                    Answer::json({{"success", true}, {"result", {{"short_url", kVideoShortLink}}}}));
  transport->release();
  ASSERT_TRUE(env.runUntil([&] { return root->presentedViewController() != nullptr; }));
  const auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(root->presentedViewController());
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->activityItems().size(), 2u);
  EXPECT_EQ(sheet->activityItems()[1], kVideoShortLink);

  // The links are the video's now: the next share asks nothing.
  settle();
  ASSERT_TRUE(ui::tapShowing("Cancel"));
  settle();
  EXPECT_TRUE(ZMSocialShareManager::defaultManager().onShareButtonTappedWithVideo(
      video, root->view(), root, [] {}, [](const auto&) {}));
  EXPECT_EQ(transport->requestsTo(kLinksPath).size(), 1u);
}

}  // namespace
