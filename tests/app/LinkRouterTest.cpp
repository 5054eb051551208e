/*
 * Tests LinkRouter's mapping from link strings to calls on a recording navigator double, against a
 * local service that answers entity fetches. route clears the recorded calls, opens one link and
 * runs the environment to idle, so fetched entities arrive before the calls are read. The double's
 * tvPanelUp and dropsLinks flags stand for the panel being up and for a screen that drops links.
 */
#include "Classes/application/LinkRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Settings.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/TestEnvironment.h"

namespace {

class LinkRouterTest : public zarn::test::EnvironmentTest {
protected:
  // Members start in declaration order: the service before the navigator double, and both before
  // the router.
  zarn::service::Service& service = zarn::test::LocalService::start();
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<LinkRouter> router = LinkRouter::create();

  std::vector<std::string> route(const std::string& link) {
    navigator->calls.clear();
    router->open(link);
    env.runUntilIdle();
    return navigator->calls;
  }
};

TEST_F(LinkRouterTest, EachKindOfLinkReachesItsNavigatorCall) {
  using Calls = std::vector<std::string>;
  // The zarn video link and the web product link both expect this same pair of calls.
  const Calls playsTheVideo = {"clearForLink", "play video USV111300001 session 100"};
  struct Case {
    std::string link;
    bool panelUp = false;
    bool screenDropsLinks = false;
    Calls expected;
  };
  // Built from the webDomain setting, so the product link uses the domain the settings configure.
  const std::string productLink =
      "http://www." + ns::Settings::string("webDomain") + "/watch/some-artist/some-title/USV111300001";
  const std::vector<Case> cases = {
      {"zarn://video/USV111300001", false, false, playsTheVideo},
      {productLink, false, false, playsTheVideo},
      {"zarn://artist/4711", false, false, {"clearForLink", "showArtist 4711"}},
      {"zarn://playlist/701", false, false, {"clearForLink", "play playlist 701 from 0"}},
      {"zarn://playlist/a%3Fb%2Fc", false, false, {"clearForLink"}},  // the service knows none: nothing opens
      {"zarn://videos", false, false, {"clearForLink", "showMenuEntry 1"}},
      {"zarn://playlists", false, false, {"clearForLink", "showMenuEntry 4"}},
      {"zarn://tv/0", false, false, {"clearForLink", "showTV"}},
      {"zarn://nothing", false, false, {"clearForLink"}},
      {"zarn://video", false, false, {"clearForLink"}},
      // The TV panel up: the TV link does nothing, any other entity waits for the panel to move down.
      {"zarn://tv/0", true, false, {}},
      {"zarn://video/USV111300001", true, false, {"moveTVPanelDown", "play video USV111300001 session 100"}},
      // A screen that drops links (the tutorial) opens nothing.
      {"zarn://videos", false, true, {"clearForLink"}},
      {"zarn://tv/0", false, true, {"clearForLink"}},
      // Links of no known kind never reach the navigator.
      {"javascript:alert(1)", false, false, {}},
      {"https://notzarn.com/watch/a/b/USV111300001", false, false, {}},
  };
  // The double's two flags are set before each link, so each case sees only its own state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link + (c.panelUp ? " (panel up)" : "") + (c.screenDropsLinks ? " (drops links)" : ""));
    navigator->tvPanelUp = c.panelUp;
    navigator->dropsLinks = c.screenDropsLinks;
    EXPECT_EQ(route(c.link), c.expected);
  }
}

// The playlist the service returned reaches the navigator, here titled "Road Trip".
TEST_F(LinkRouterTest, AFetchedEntityIsHandedOnAsRead) {
  route("zarn://playlist/701");
  ASSERT_EQ(navigator->playbacks.size(), 1u);
  ASSERT_TRUE(navigator->playbacks[0].playlist);
  EXPECT_EQ(navigator->playbacks[0].playlist->title(), "Road Trip");

  route("zarn://video/USV111300001");
  ASSERT_EQ(navigator->playbacks.size(), 2u);
  // A single video carries no playlist and is not a replay.
  EXPECT_FALSE(navigator->playbacks[1].playlist);
  EXPECT_FALSE(navigator->playbacks[1].isReplay);
}

TEST_F(LinkRouterTest, AFetchInFlightWhenTheRouterGoesAwayOpensNothing) {
  navigator->calls.clear();
  // open returns true once the fetch has started; dropping the router before idling means the
  // fetched video is never played, leaving only clearForLink.
  ASSERT_TRUE(router->open("zarn://video/USV111300001"));
  router.reset();
  env.runUntilIdle();
  EXPECT_EQ(navigator->calls, std::vector<std::string>{"clearForLink"});
}

}  // namespace
