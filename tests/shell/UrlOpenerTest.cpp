/*
 * Checks how UrlOpener routes a link by its scheme and where each route ends. System links go to
 * the shared application, and the app's own schemes go to the installed in-app handler. Any other
 * link is dropped, and its scheme is logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/UrlOpener.h"
#include "platform/ui/Application.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::UrlOpener;
using zarn::UrlRoute;

class UrlOpenerTest : public zarn::test::EnvironmentTest {};

TEST_F(UrlOpenerTest, TheSchemeDecidesTheRoad) {
  // Scheme matching ignores case, so HTTPS goes to the system. Of the store schemes only itms and
  // itms-apps reach the system. fb followed by digits stays in the app, while plain fb is dropped.
  const std::vector<std::pair<std::string, UrlRoute>> table = {
      {"http://zarn.example/watch/x", UrlRoute::System},
      {"HTTPS://zarn.example/", UrlRoute::System},
      {"mailto:support@zarn.example", UrlRoute::System},
      {"tel:+15551234567", UrlRoute::System},
      {"sms:+15551234567", UrlRoute::System},
      {"itms://itunes.example/app/id1", UrlRoute::System},
      {"itms-apps://itunes.example/app/id1", UrlRoute::System},
      {"zarn://video/USABC1234567", UrlRoute::InApp},
      {"zarnhd://tv/0", UrlRoute::InApp},
      {"fb123456789://authorize#access_token=x", UrlRoute::InApp},
      {"com.zarn.client:/oauth2callback?code=x", UrlRoute::InApp},  // the bundle identifier
      {"file:///etc/passwd", UrlRoute::Dropped},
      {"data:text/html,hi", UrlRoute::Dropped},
      {"javascript:alert(1)", UrlRoute::Dropped},
      {"itms-services://?action=download-manifest", UrlRoute::Dropped},
      {"otherapp://open", UrlRoute::Dropped},
      {"fb://profile", UrlRoute::Dropped},
      {"/relative/path", UrlRoute::Dropped},
      {"has space://x", UrlRoute::Dropped},
      {"", UrlRoute::Dropped},
  };
  for (const auto& [url, route] : table) {
    EXPECT_EQ(UrlOpener::routeFor(url), route) << url;
  }
}

TEST_F(UrlOpenerTest, EachRoadEndsWhereItShould) {
  auto& app = ui::Application::sharedApplication();
  auto& opener = UrlOpener::sharedOpener();
  std::vector<std::string> routedInside;

  // Before the application installs its router, its own links are not opened anywhere.
  EXPECT_FALSE(opener.openURL("zarn://videos"));
  opener.setInAppHandler([&](const std::string& url) {
    routedInside.push_back(url);
    return true;
  });

  EXPECT_TRUE(opener.openURL("https://zarn.example/"));
  EXPECT_TRUE(opener.openURL("zarn://videos"));
  // A dropped link returns false and reaches neither the application nor the handler.
  EXPECT_FALSE(opener.openURL("javascript:alert(document.cookie)"));
  EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"https://zarn.example/"});
  EXPECT_EQ(routedInside, std::vector<std::string>{"zarn://videos"});
  EXPECT_TRUE(env.logs().contains("dropped a link with the scheme \"javascript\""));
  // The log names only the scheme; the rest of the link never appears in it.
  EXPECT_FALSE(env.logs().contains("cookie"));

  // The system's answer is passed on.
  app.setOpenURLHandler([](const std::string&) { return false; });
  EXPECT_FALSE(opener.openURL("tel:+15551234567"));
}

}  // namespace
