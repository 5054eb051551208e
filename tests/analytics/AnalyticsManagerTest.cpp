/*
 * Checks that the analytics facade fans each report out to a session analytics client and a page
 * tracker, whose recorded entries the tests read back by position. Generic events get the standard
 * parameters merged in only where the caller left a key out. Opens, timed-event ends, playback,
 * playlist, commerce and error reports each map to fixed names and parameters. The fixture stores
 * the country code before each test and, on tear-down, runs the loop until no request is left
 * running. Reports made off the main thread are queued and recorded only once the main loop runs.
 */
#include "Classes/analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/api/CoreAnalytics.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMAuthentication.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using SessionEntry = usage::SessionAnalytics::Entry;
using PageEntry = usage::PageTracker::Entry;

// The entries after the first `count`.
template <class Entry>
std::vector<Entry> since(const std::vector<Entry>& entries, std::size_t count) {
  // Clamping count to the size makes a count past the end give an empty vector instead of an
  // out-of-range iterator.
  return {entries.begin() + static_cast<std::ptrdiff_t>(std::min(count, entries.size())), entries.end()};
}

AnalyticsManager& analytics() { return AnalyticsManager::defaultManager(); }
// Each call returns a fresh vector, so tests take the size before a report and slice with since()
// afterwards.
std::vector<SessionEntry> sessionEntries() { return usage::SessionAnalytics::sharedInstance().entries(); }
std::vector<PageEntry> pageEntries() { return usage::PageTracker::sharedTracker().entries(); }

// The standard parameters on the default test device (an "iPhone3,1" on 6.1), signed out, with
// the country code "CA" stored.
const ns::Value kStandard = {
    {"country_code", "CA"}, {"device_model", "iPhone 4"}, {"device_os_version", "6.1"}, {"isLoggedIn", false}};

// Adds each standard key the caller left out; a key already present keeps the caller's value, as
// the country_code "FR" case expects.
ns::Value withStandard(ns::Value parameters) {
  for (const auto& [key, value] : kStandard.items()) {
    if (!parameters.contains(key)) parameters[key] = value;
  }
  return parameters;
}

// Starts from an empty dictionary and sets each field, so nullopt arguments stand for a missing
// ISRC, title or artist.
std::shared_ptr<Video> video(std::optional<std::string> isrc, std::optional<std::string> title = "Halo",
                             std::optional<std::string> artist = "Beyonce", std::int64_t duration = 241) {
  auto v = Video::initFromDictionary(ns::Value::object());
  v->setIsrc(std::move(isrc));
  v->setTitle(std::move(title));
  v->setArtist(std::move(artist));
  v->setDuration(duration);
  return v;
}

class AnalyticsManagerTest : public zarn::test::EnvironmentTest {
protected:
  // Stores "CA" under the country-code key before each test, which is the country_code that
  // kStandard expects.
  AnalyticsManagerTest() { ns::UserDefaults::standard().setObject("CA", kCountryCodeKey); }

  // Playback starts send the play beacons, to the local service, on requests that hold themselves
  // until their blocks have run.
  void TearDown() override {
    // Pumps the loop until the list of running requests is empty, so no play beacon is still
    // pending when the test ends.
    env.runUntil([] { return ZarnRequest::runningRequests().empty(); });
  }

  // Started in the fixture so the play beacons have a local service to reach.
  zarn::service::Service& service = zarn::test::LocalService::start();
};

TEST_F(AnalyticsManagerTest, GenericEventsCarryTheStandardParametersAndFeedBothClients) {
  struct Case {
    const char* name;
    std::function<void()> report;
    // Holds the expected kind, name, parameters and timed flag.
    SessionEntry sent;
    // Holds the expected kind, category, action, label and value, where -1 means no value.
    PageEntry tracked;
  };
  // The page tracker's category is the event name. Its action, label and value come from the
  // "action", "label" and "value" parameters, so "12" becomes 12. Without them the action repeats
  // the name, there is no label, and the value is -1. logClick appends "_press" to its name, and
  // its optional pair joins the standard ones.
  const std::vector<Case> cases = {
      {"one pair",
       [] { analytics().logEvent("search", "term", "halo"); },
       {SessionEntry::Kind::Event, "search", withStandard({{"term", "halo"}}), false},
       {PageEntry::Kind::Event, "search", "search", std::nullopt, -1}},
      {"timed, two pairs",
       [] { analytics().logEvent("musicMatch_match", "a", "1", "b", "2", true); },
       {SessionEntry::Kind::Event, "musicMatch_match", withStandard({{"a", "1"}, {"b", "2"}}), true},
       {PageEntry::Kind::Event, "musicMatch_match", "musicMatch_match", std::nullopt, -1}},
      {"a caller's standard key is kept",
       [] {
         analytics().logEventWithParameters("x", {{"country_code", "FR"}, {"isLoggedIn", true}});
       },
       {SessionEntry::Kind::Event, "x", withStandard({{"country_code", "FR"}, {"isLoggedIn", true}}), false},
       {PageEntry::Kind::Event, "x", "x", std::nullopt, -1}},
      {"action, label and value for the page tracker",
       [] {
         analytics().logEventWithParameters("y", {{"action", "A"}, {"label", "L"}, {"value", "12"}});
       },
       {SessionEntry::Kind::Event, "y", withStandard({{"action", "A"}, {"label", "L"}, {"value", "12"}}), false},
       {PageEntry::Kind::Event, "y", "A", "L", 12}},
      {"a click",
       [] { analytics().logClick("ArtistDetails_PlayAllVideos"); },
       {SessionEntry::Kind::Event, "ArtistDetails_PlayAllVideos_press", kStandard, false},
       {PageEntry::Kind::Event, "ArtistDetails_PlayAllVideos_press", "ArtistDetails_PlayAllVideos_press", std::nullopt,
        -1}},
      {"a click with a pair",
       [] { analytics().logClick("videoInfo", "isrc", "USV1"); },
       {SessionEntry::Kind::Event, "videoInfo_press", withStandard({{"isrc", "USV1"}}), false},
       {PageEntry::Kind::Event, "videoInfo_press", "videoInfo_press", std::nullopt, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts are taken before the report so that only the report's own entries are compared.
    const auto sentBefore = sessionEntries().size();
    const auto trackedBefore = pageEntries().size();
    c.report();
    const auto sent = since(sessionEntries(), sentBefore);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, c.sent.name);
    EXPECT_EQ(sent[0].parameters, c.sent.parameters);
    EXPECT_EQ(sent[0].timed, c.sent.timed);
    const auto tracked = since(pageEntries(), trackedBefore);
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].category, c.tracked.category);
    EXPECT_EQ(tracked[0].action, c.tracked.action);
    EXPECT_EQ(tracked[0].label, c.tracked.label);
    EXPECT_EQ(tracked[0].value, c.tracked.value);
  }
}

// logOpen sends "<screen>_open" and then screen_open carrying the screen, each to both clients.
// The logged counts, 0 and 1, exclude the standard parameters merged in afterwards.
TEST_F(AnalyticsManagerTest, AnOpenSendsTheScreensEventThenScreenOpen) {
  analytics().logOpen("search");
  const auto sent = sessionEntries();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "search_open");
  EXPECT_EQ(sent[0].parameters, kStandard);
  EXPECT_EQ(sent[1].name, "screen_open");
  EXPECT_EQ(sent[1].parameters, withStandard({{"screen", "search"}}));
  EXPECT_EQ(pageEntries().size(), 2u);
  EXPECT_TRUE(env.logs().contains("Logging event search_open with 0 parameters"));
  EXPECT_TRUE(env.logs().contains("Logging event screen_open with 1 parameters"));
}

// An end is recorded as EndTimedEvent with the standard parameters merged in, and the page tracker
// gets nothing.
TEST_F(AnalyticsManagerTest, TheEndOfATimedEventReachesOnlyTheSessionClient) {
  analytics().endTimedEvent("facebook_login", "result", "success");
  const auto sent = sessionEntries();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, SessionEntry::Kind::EndTimedEvent);
  EXPECT_EQ(sent[0].parameters, withStandard({{"result", "success"}}));
  EXPECT_TRUE(pageEntries().empty());
  EXPECT_TRUE(env.logs().contains("Ending timed event facebook_login"));
}

// Known machine ids map to model names, including "x86_64" as Simulator; unknown ids such as
// "iPhone5,1" come back unchanged.
TEST_F(AnalyticsManagerTest, ThePlatformTableNamesKnownModelsAndPassesOthersThrough) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"iPad2,4", "iPad 2 CDMA Sprint"}, {"x86_64", "Simulator"},    {"iPhone3,3", "iPhone 4"},
      {"iPod4,1", "iPod Touch 4G"},      {"iPhone5,1", "iPhone5,1"}, {"", ""},
  };
  for (const auto& [machine, name] : cases) EXPECT_EQ(AnalyticsManager::devicePlatformStringFor(machine), name);

  // devicePlatformString reads the machine of the current device profile.
  auto profile = ui::DeviceProfile::pad768x1024at1();
  profile.machine = "iPad2,4";
  ui::useDeviceProfile(profile);
  EXPECT_EQ(AnalyticsManager::devicePlatformString(), "iPad 2 CDMA Sprint");
}

// With no ISRC the isrc key is left out and the other entries remain. The label joins title and
// artist with "|" and leaves the artist side empty when it is missing. Before any breadcrumb the
// referrer is "n/a"; once set, it stays for later plays.
TEST_F(AnalyticsManagerTest, WatchVideoWithoutAnIsrcKeepsItsOtherEntriesAndTheReferrerSticks) {
  // The arguments 2, 0 and true give continuous_play_index 2, playlist_index 0 and
  // is_airplay_active "Yes"; is_airplay_available reads "No" on this device.
  analytics().videoPlaybackStarted(video(std::nullopt, "Halo", std::nullopt), 2, 0, true);
  analytics().setWatchBreadcrumbSource("Search");
  analytics().videoPlaybackStarted(video("USV1"), 0, 3, false);
  analytics().videoPlaybackStarted(video("USV2"), 1, 4, false);

  const auto sent = sessionEntries();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_TRUE(sent[0].timed);
  EXPECT_EQ(sent[0].name, "watch_video");
  EXPECT_EQ(sent[0].parameters, withStandard({{"referrer", "n/a"},
                                              {"continuous_play_index", 2},
                                              {"playlist_index", 0},
                                              {"is_airplay_available", "No"},
                                              {"is_airplay_active", "Yes"},
                                              {"label", "Halo|"}}));
  EXPECT_EQ(sent[1].parameters["referrer"], "Search");
  EXPECT_EQ(sent[1].parameters["isrc"], "USV1");
  EXPECT_EQ(sent[1].parameters["label"], "Halo|Beyonce");
  EXPECT_EQ(sent[2].parameters["referrer"], "Search");
  // On the page tracker the ISRC is the action and title|artist is the label.
  EXPECT_EQ(pageEntries()[1].action, "USV1");
  EXPECT_EQ(pageEntries()[1].label, "Halo|Beyonce");
}

TEST_F(AnalyticsManagerTest, APlaylistsTypeNamesTheSameEventAtItsStartAndItsEnd) {
  // Types 1 and 3 both name the online custom-playlist event, 0 names the zarn event and 2 the
  // offline custom one.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {{0, "watch_zarn_playlist"},
                                                                   {1, "watch_custom_playlist_online"},
                                                                   {2, "watch_custom_playlist"},
                                                                   {3, "watch_custom_playlist_online"}};
  for (const auto& [type, name] : cases) {
    SCOPED_TRACE(type);
    const auto before = sessionEntries().size();
    auto playlist = Playlist::newPlaylistWithTitle("Road trip");
    playlist->setPlaylistId("pl-9");
    playlist->setPlaylistType(type);
    playlist->setUsername(std::nullopt);
    // Initiation starts the playlist event as timed. Termination then ends watch_video and the
    // playlist event, in that order.
    analytics().playlistPlaybackInitiated(playlist);
    analytics().videoPlaybackTerminated(video("USV1"), playlist);

    const auto sent = since(sessionEntries(), before);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].name, name);
    EXPECT_TRUE(sent[0].timed);
    // The label is "title|username", empty after the bar because the username is unset; the end
    // entry keeps only playlistId.
    EXPECT_EQ(sent[0].parameters, withStandard({{"playlistId", "pl-9"}, {"action", "pl-9"}, {"label", "Road trip|"}}));
    EXPECT_EQ(sent[1].name, "watch_video");
    EXPECT_EQ(sent[1].kind, SessionEntry::Kind::EndTimedEvent);
    EXPECT_EQ(sent[2].name, name);
    EXPECT_EQ(sent[2].kind, SessionEntry::Kind::EndTimedEvent);
    EXPECT_EQ(sent[2].parameters, withStandard({{"playlistId", "pl-9"}}));
  }
}

TEST_F(AnalyticsManagerTest, CommerceAndErrorEventsCarryTheirEntries) {
  auto withLink = Video::initFromDictionary(
      {{"buylinks", ns::Value::array({{{"vendor", "itunes"}, {"url", "https://itunes.example/v1"}}})}});
  withLink->setIsrc("USV1");
  // The video has a buy link for this vendor, so url and label are added; the second video has
  // none and sends only isrc, vendor and action.
  analytics().buyLinkPressed(withLink, "itunes");
  analytics().buyLinkPressed(video("USV2"), "itunes");
  analytics().playbackError("USV3");
  analytics().carouselItemClickedAtIndex(3, "zarn://video/USV4");

  const auto sent = sessionEntries();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].name, "click_buylink");
  EXPECT_EQ(sent[0].parameters, withStandard({{"isrc", "USV1"},
                                              {"vendor", "itunes"},
                                              {"url", "https://itunes.example/v1"},
                                              {"action", "USV1"},
                                              {"label", "https://itunes.example/v1"}}));
  EXPECT_EQ(sent[1].parameters, withStandard({{"isrc", "USV2"}, {"vendor", "itunes"}, {"action", "USV2"}}));
  EXPECT_EQ(sent[2].name, "playback_error");
  EXPECT_EQ(sent[2].parameters, withStandard({{"isrc", "USV3"}, {"action", "USV3"}}));
  EXPECT_EQ(sent[3].name, "click_carousel");
  // The carousel index is sent as the string "3" and doubles as the label.
  EXPECT_EQ(sent[3].parameters, withStandard({{"actionUrl", "zarn://video/USV4"},
                                              {"carouselIndex", "3"},
                                              {"action", "zarn://video/USV4"},
                                              {"label", "3"}}));
  // The carousel's page entry has value -1, as the label "3" is not passed on as a value.
  EXPECT_EQ(pageEntries()[3].value, -1);
}

TEST_F(AnalyticsManagerTest, AReportFromAWorkerThreadIsSentOnTheMainLoop) {
  std::thread worker([] { analytics().logEvent("musicMatch_library_check", true); });
  worker.join();
  // No entry is recorded yet, after the worker thread has already finished.
  EXPECT_TRUE(sessionEntries().empty());  // handed to the main loop, not sent from the worker

  // Running the loop until idle delivers the queued report.
  env.runUntilIdle();
  const auto sent = sessionEntries();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "musicMatch_library_check");
  EXPECT_EQ(sent[0].parameters, kStandard);
}

TEST_F(AnalyticsManagerTest, TheCoresReportsReachTheFacadeOnceInstalled) {
  // After installation the core's reports go through the facade: both events are recorded, the
  // second as timed, while the renditions failure only logs.
  zarn::installAnalyticsManager();
  CoreAnalytics::current()->playbackError("USV5");
  CoreAnalytics::current()->logEvent("facebook_login", "source", "settings", true);
  CoreAnalytics::current()->logVideoFailureRenditionsRequestForISRC("USV5", 404);

  const auto sent = sessionEntries();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "playback_error");
  EXPECT_EQ(sent[1].name, "facebook_login");
  EXPECT_TRUE(sent[1].timed);
  EXPECT_TRUE(env.logs().contains("***Video Failure (Rendition Req Failed): USV5"));
}

TEST_F(AnalyticsManagerTest, TheBeaconUserIdIsTheVendorDigestFromSystemSixAndTheInstallIdBefore) {
  const auto vendor = ui::Device::currentDevice().identifierForVendor();
  // On this device's system the id is the 32-character hex MD5 digest of the vendor identifier.
  EXPECT_EQ(analytics().currentUserID(), ns::md5Hex(vendor));
  EXPECT_EQ(analytics().currentUserID().size(), 32u);

  auto profile = ui::currentDeviceProfile();
  // On system 5.1 the id falls back to the session's stored UDID.
  profile.systemVersion = "5.1";
  ui::useDeviceProfile(profile);
  EXPECT_EQ(analytics().currentUserID(), ZMSession::sharedInstance().getUserUDID());
}

}  // namespace
