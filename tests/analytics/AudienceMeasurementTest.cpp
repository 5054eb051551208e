/*
 * Checks what the audience-measurement manager sends to the measurement client, whose calls are
 * recorded and read back through since() and onlyCall(). Nothing is sent, stored or created until
 * a start method runs; the first start configures the client in a fixed order and a later start
 * adds nothing. After that, page views and hidden events carry fixed labels, label text is
 * lower-cased with spaces turned into underscores, and changes to persistent labels are sent as
 * the whole set. The sign-in funnel writes a login type to user defaults, which later labels read
 * to choose between e-mail and Facebook status.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/ComScoreManager.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "tests/support/TestEnvironment.h"

namespace audience_measurement_test {

namespace {

using Call = measurement::Client::Call;
using Kind = Call::Kind;
using measurement::Labels;

AnalyticsManager& analytics() { return AnalyticsManager::defaultManager(); }
// Each call returns a fresh vector of every call recorded so far.
std::vector<Call> calls() { return measurement::Client::sharedInstance().calls(); }

// Clamps the count so that one past the end gives an empty vector rather than an out-of-range
// iterator.
std::vector<Call> since(std::size_t count) {
  const auto all = calls();
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
}

// Gives nullopt when no login type is stored, otherwise the stored integer as text, so cases can
// compare it with "3" or nullopt.
std::optional<std::string> storedLoginType() {
  const auto& defaults = ns::UserDefaults::standard();
  if (!defaults.hasKey(kLoginTypeKey)) return std::nullopt;
  return std::to_string(defaults.integerForKey(kLoginTypeKey));
}

// Searches from the newest call backwards, giving the labels of the last persistent-label call, or
// empty labels if there is none.
Labels lastPersistentLabels() {
  const auto all = calls();
  const auto it =
      std::find_if(all.rbegin(), all.rend(), [](const Call& c) { return c.kind == Kind::PersistentLabels; });
  return it == all.rend() ? Labels{} : it->labels;
}

class AudienceMeasurementTest : public zarn::test::EnvironmentTest {
protected:
  // Starts the manager with app name ZARN and connection type 3G.
  void start3G() { analytics().startComScoreWithConnectionType3G("ZARN"); }

  // The labels of the one call made by `report`, which must be of `kind`.
  Labels onlyCall(const std::function<void()>& report, Kind kind) {
    const auto before = calls().size();
    report();
    const auto made = since(before);
    // An empty result records a failure and returns no labels instead of indexing past the end.
    // Only the first call made is checked, so extra calls would go unnoticed.
    EXPECT_FALSE(made.empty());
    if (made.empty()) return {};
    EXPECT_EQ(made[0].kind, kind);
    return made[0].labels;
  }
};

TEST_F(AudienceMeasurementTest, LabelCleanUpRules) {
  struct Case {
    std::string input;
    std::string legalized;
    std::string primaryArtist;
    std::string city;
  };
  // legalizeLabelValue lower-cases, turns spaces and hyphens into underscores, drops slashes and
  // keeps commas, dots and "&". "Band One / Two-Step" gives "band_one__two_step": the slash goes
  // and its two spaces stay. isolatePrimaryArtistName cuts at a lower-case "ft." and trims, so "A
  // Ft. B" is unchanged. legalizeCityName keeps the text before the first comma, untrimmed, but a
  // leading comma keeps the whole text.
  const std::vector<Case> cases = {
      {"Band One / Two-Step", "band_one__two_step", "Band One / Two-Step", "Band One / Two-Step"},
      {"A ft. B", "a_ft._b", "A", "A ft. B"},
      {"  Jay Z  ft. Kanye, West", "__jay_z__ft._kanye,_west", "Jay Z", "  Jay Z  ft. Kanye"},
      {"A Ft. B", "a_ft._b", "A Ft. B", "A Ft. B"},
      {"New York, NY", "new_york,_ny", "New York, NY", "New York"},
      {", Leading comma", ",_leading_comma", ", Leading comma", ", Leading comma"},
      {"", "", "", ""},
      // Letters outside ASCII lower-case too.
      {"ÉLAN Ωmega-ÇA", "élan_ωmega_ça", "ÉLAN Ωmega-ÇA", "ÉLAN Ωmega-ÇA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(ComScoreManager::legalizeLabelValue(c.input), c.legalized);
    EXPECT_EQ(ComScoreManager::isolatePrimaryArtistName(c.input), c.primaryArtist);
    EXPECT_EQ(ComScoreManager::legalizeCityName(c.input), c.city);
  }
}

TEST_F(AudienceMeasurementTest, NothingIsRecordedOrStoredBeforeAStart) {
  auto video = Video::initFromDictionary(ns::Value::object());
  video->setIsrc("US1234567890");
  video->setTitle("My Song");
  video->setArtist("A");
  // Every one of these reports comes before any start.
  analytics().logUserIsLoggedIn(true);
  analytics().logUserID("42");
  analytics().logConnectionChangeWiFi();
  analytics().logOpenExplore();
  analytics().logOpenWatch(video);
  analytics().logWatchDone();
  analytics().logLeftNavForIndexPath(0, 0);
  analytics().logVideoFailureNoRenditionsForISRC("USV1");
  analytics().logEmailSignupSuccess();
  analytics().logLogoffSuccess();
  analytics().stopTVSession();

  // No client or stream calls, no manager, and no login type stored even by the logoff.
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(measurement::StreamSense::calls().empty());
  EXPECT_FALSE(analytics().comScoreManager());
  EXPECT_EQ(storedLoginType(), std::nullopt);
}

TEST_F(AudienceMeasurementTest, TheStartConfiguresTheClientOnceWithoutLoggingItsAccount) {
  analytics().startComScoreWithConnectionTypeWiFi("ZARN");
  // A second start with another name and connection type adds nothing, so the app name stays ZARN
  // and connect_type stays wifi.
  analytics().startComScoreWithConnectionType3G("other");

  const auto made = calls();
  std::vector<Kind> kinds;
  for (const auto& c : made) kinds.push_back(c.kind);
  // The exact order of the ten configuration calls, ending with the persistent labels and then the
  // start.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::NotifyStart, Kind::CustomerId, Kind::PublisherSecret, Kind::PixelURL,
                                      Kind::AppName, Kind::LiveTransmissionMode, Kind::OfflineTransmissionMode,
                                      Kind::KeepAlive, Kind::PersistentLabels, Kind::Start}));
  const std::string customerId = "6035218";
  const std::string secret = "4b6c35326e1324b669994dfe4c4a94b7";
  // The customer id goes to the notify-start and customer-id calls, and the secret to notify-start
  // and publisher-secret. The pixel URL carries the id as c2, both transmission modes are 0 and
  // keep-alive is 1.
  EXPECT_EQ(made[0].text, customerId);
  EXPECT_EQ(made[0].secret.reveal(), secret);
  EXPECT_EQ(made[1].text, customerId);
  EXPECT_EQ(made[2].secret.reveal(), secret);
  EXPECT_EQ(made[3].text, "https://pixel.audiencemeter.net/p2?c2=6035218");
  EXPECT_EQ(made[4].text, "ZARN");
  EXPECT_EQ(made[5].number, 0);
  EXPECT_EQ(made[6].number, 0);
  EXPECT_EQ(made[7].number, 1);
  EXPECT_EQ(measurement::labelValue(made[8].labels, "connect_type"), "wifi");

  // No log line may hold the customer id or the secret, yet the labels are dumped to the log.
  bool dumped = false;
  for (const auto& line : env.logs().lines()) {
    EXPECT_EQ(line.find(customerId), std::string::npos) << line;
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
    dumped = dumped || line.find("connect_type = wifi") != std::string::npos;
  }
  EXPECT_TRUE(dumped);
}

TEST_F(AudienceMeasurementTest, StartLabelsFollowTheStoredLoginUserIdAndDevice) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> loginType;
    std::optional<std::string> userID;
    bool tablet;
    Labels expected;
  };
  // Site and device name follow the device family; the other labels are the same for every start.
  const auto labels = [](const char* site, const char* status, const char* userID, const char* device) {
    return Labels{{"ns_site", "global-prod"}, {"_site", site},        {"user_status", status},
                  {"user_id", userID},        {"device_type", "ios"}, {"device_name", device},
                  {"app_version", "4.2.0"},   {"connect_type", "3G"}, {"name", "app_start"}};
  };
  // At start only login types 1 and 3 give fb_logged_in, while 2 and 4 give logged_out. A missing
  // or empty saved id becomes user_id "0".
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, std::nullopt, false,
       labels("ios-iphone-prod", "logged_out", "0", "apple_iphone")},
      {"Facebook sign-up, an id", 1, "1234", false, labels("ios-iphone-prod", "fb_logged_in", "1234", "apple_iphone")},
      {"e-mail login, empty id", 2, "", false, labels("ios-iphone-prod", "logged_out", "0", "apple_iphone")},
      {"Facebook login on a tablet", 3, "77", true, labels("ios-ipad-prod", "fb_logged_in", "77", "apple_ipad")},
      {"signed out is not Facebook here", 4, "77", true, labels("ios-ipad-prod", "logged_out", "77", "apple_ipad")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own environment before storing its defaults, so that its start is a first
    // start and sends labels.
    zarn::test::TestEnvironment caseEnv;
    auto& defaults = ns::UserDefaults::standard();
    if (c.loginType) defaults.setInteger(*c.loginType, kLoginTypeKey);
    if (c.userID) defaults.setObject(*c.userID, kSavedZarnIDKey);
    if (c.tablet) ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at1());
    start3G();
    EXPECT_EQ(lastPersistentLabels(), c.expected);
    ASSERT_TRUE(analytics().comScoreManager());
    // The manager's custom labels match what the client was last given.
    EXPECT_EQ(analytics().comScoreManager()->customLabels(), c.expected);
  }
}

TEST_F(AudienceMeasurementTest, PersistentLabelChangesAreHandedOverWhole) {
  start3G();
  const auto before = calls().size();
  analytics().logConnectionChangeWiFi();
  analytics().logUserIsLoggedIn(true);
  analytics().logUserID(std::nullopt);
  analytics().logUserID("1234");
  analytics().logOpenArtist("Band One / Two-Step");
  analytics().logOpenArtist(std::nullopt);

  const auto made = since(before);
  // Six reports but five calls: logUserID with nullopt and logOpenArtist with nullopt send
  // nothing. The named artist sends a page view followed by persistent labels carrying its page
  // name.
  ASSERT_EQ(made.size(), 5u);
  Labels expected = {{"ns_site", "global-prod"}, {"_site", "ios-iphone-prod"}, {"user_status", "logged_out"},
                     {"user_id", "0"},           {"device_type", "ios"},       {"device_name", "apple_iphone"},
                     {"app_version", "4.2.0"},   {"connect_type", "wifi"},     {"name", "app_start"}};
  EXPECT_EQ(made[0].kind, Kind::PersistentLabels);
  EXPECT_EQ(made[0].labels, expected);
  // Each later persistent call repeats every label with one changed; logUserIsLoggedIn(true) gives
  // "logged_in".
  measurement::setLabel(expected, "user_status", "logged_in");
  EXPECT_EQ(made[1].labels, expected);
  measurement::setLabel(expected, "user_id", "1234");
  EXPECT_EQ(made[2].labels, expected);
  EXPECT_EQ(made[3].kind, Kind::PageView);
  EXPECT_EQ(made[3].labels, (Labels{{"name", "band_one__two_step_page"},
                                    {"category", "home"},
                                    {"sub_section", "browse"},
                                    {"content_type", "artist_page"}}));
  measurement::setLabel(expected, "name", "band_one__two_step_page");
  EXPECT_EQ(made[4].kind, Kind::PersistentLabels);
  EXPECT_EQ(made[4].labels, expected);
}

TEST_F(AudienceMeasurementTest, TheWatchPageViewNeedsArtistTitleAndIsrc) {
  start3G();
  auto video = Video::initFromDictionary(ns::Value::object());
  video->setIsrc("US1234567890");
  video->setTitle("My Song");
  video->setArtist("A ft. B");
  // The name joins "watch", the legalized artist, title and ISRC with dots. The artists label
  // holds only the primary artist, legalized, and content_id keeps the ISRC's own case.
  EXPECT_EQ(onlyCall([&] { analytics().logOpenWatch(video); }, Kind::PageView),
            (Labels{{"name", "watch.a_ft._b.my_song.us1234567890"},
                    {"category", "watch"},
                    {"sub_section", "watch_page"},
                    {"content_type", "music_video"},
                    {"content_title", "my_song"},
                    {"content_id", "US1234567890"},
                    {"artists", "a"}}));
  // The page's name also becomes the persistent name label.
  EXPECT_EQ(measurement::labelValue(lastPersistentLabels(), "name"), "watch.a_ft._b.my_song.us1234567890");

  const auto before = calls().size();
  // Without an artist, or without a video, the watch page view sends nothing.
  video->setArtist(std::nullopt);
  analytics().logOpenWatch(video);
  analytics().logOpenWatch(nullptr);
  EXPECT_EQ(calls().size(), before);
}

TEST_F(AudienceMeasurementTest, FixedPageViewsAndHiddenEvents) {
  struct Case {
    const char* name;
    std::function<void()> report;
    Kind kind;
    Labels labels;
  };
  const auto page = [](const char* name, const char* category, const char* subSection, const char* contentType) {
    return Labels{{"name", name}, {"category", category}, {"sub_section", subSection}, {"content_type", contentType}};
  };
  // Navigation pages default to the "home" sub-section; the playlist page passes "browse".
  const auto nav = [](const char* name, const char* subSection = "home") {
    return Labels{
        {"name", name}, {"category", "home"}, {"sub_section", subSection}, {"content_type", "navigation_page"}};
  };
  auto& a = analytics();
  // Names taken from arguments are legalized: "The Big Show" gives "the_big_show_page", a city
  // goes through legalizeCityName first, so "New York, NY" gives "new_york", and "Hip-Hop/Rap"
  // gives "hip_hoprap". Failure events set ns_st_er to "<kind>|ISRC", with the status code inside
  // the renditions and extended-info kinds. The carousel index is appended to "carousel".
  const std::vector<Case> cases = {
      {"explore", [&] { a.logOpenExplore(); }, Kind::PageView, nav("explore")},
      {"videos", [&] { a.logOpenVideos(); }, Kind::PageView, nav("videos")},
      {"artists", [&] { a.logOpenArtists(); }, Kind::PageView, nav("artists")},
      {"shows", [&] { a.logOpenShows(); }, Kind::PageView, nav("shows")},
      {"music map", [&] { a.logOpenMusicMap(); }, Kind::PageView, nav("music_map")},
      {"friends", [&] { a.logOpenFriends(); }, Kind::PageView, nav("friends")},
      {"matches", [&] { a.logOpenMatches(); }, Kind::PageView, nav("matches_page")},
      {"info", [&] { a.logOpenInfo(); }, Kind::PageView, nav("info_page")},
      {"playlist", [&] { a.logOpenPlaylist(); }, Kind::PageView, nav("playlist_page", "browse")},
      {"search", [&] { a.logOpenSearch(); }, Kind::PageView,
       page("search_page", "search", "search_landing", "search_page")},
      {"show", [&] { a.logOpenShow("The Big Show"); }, Kind::PageView,
       page("the_big_show_page", "home", "browse", "show_page")},
      {"search cancel", [&] { a.logSearchCancel(); }, Kind::HiddenEvent, {{"search_events", "cancel"}}},
      {"all videos", [&] { a.logSearchShowAllVideos(); }, Kind::HiddenEvent, {{"search_events", "show_all_videos"}}},
      {"all artists", [&] { a.logSearchShowAllArtists(); }, Kind::HiddenEvent, {{"search_events", "show_all_artists"}}},
      {"search add", [&] { a.logSearchAddToPlaylist(); }, Kind::HiddenEvent, {{"search_events", "add_to_playlist"}}},
      {"suggestion", [&] { a.logSearchSuggestion(); }, Kind::HiddenEvent, {{"search_events", "suggestion"}}},
      {"search failure",
       [&] { a.logSearchFailureForSearchTerm("Lady Ga-Ga"); },
       Kind::HiddenEvent,
       {{"search_failure", "lady_ga_ga"}}},
      {"expand", [&] { a.logLeftNavExpand(); }, Kind::HiddenEvent, {{"left_nav_events", "expand"}}},
      {"collapse", [&] { a.logLeftNavCollapse(); }, Kind::HiddenEvent, {{"left_nav_events", "collapse"}}},
      {"fb off", [&] { a.logSettingFacebookLoginOff(); }, Kind::HiddenEvent, {{"setting_events", "fb_login_off"}}},
      {"show fb on",
       [&] { a.logSettingShowFacebookIsOn(true); },
       Kind::HiddenEvent,
       {{"setting_events", "show_fb_on"}}},
      {"show fb off",
       [&] { a.logSettingShowFacebookIsOn(false); },
       Kind::HiddenEvent,
       {{"setting_events", "show_fb_off"}}},
      {"match on",
       [&] { a.logSettingMusicMatchIsOn(true); },
       Kind::HiddenEvent,
       {{"setting_events", "music_match_on"}}},
      {"match off",
       [&] { a.logSettingMusicMatchIsOn(false); },
       Kind::HiddenEvent,
       {{"setting_events", "music_match_off"}}},
      {"friends fb", [&] { a.logFriendsFacebookLogin(); }, Kind::HiddenEvent, {{"friends_events", "fb_login"}}},
      {"friend select", [&] { a.logFriendsSelectFriend(); }, Kind::HiddenEvent, {{"friends_events", "friend_select"}}},
      {"friend search",
       [&] { a.logFriendsSearchFriends(); },
       Kind::HiddenEvent,
       {{"friends_events", "search_friends"}}},
      {"friend playlist",
       [&] { a.logFriendsPlaylistSelected(); },
       Kind::HiddenEvent,
       {{"friends_events", "playlist_select"}}},
      {"friend save", [&] { a.logFriendsSavePlaylist(); }, Kind::HiddenEvent, {{"friends_events", "save_playlist"}}},
      {"friend tweet", [&] { a.logFriendsTweetPlaylist(); }, Kind::HiddenEvent, {{"friends_events", "share_twit"}}},
      {"friend post", [&] { a.logFriendsPostPlaylist(); }, Kind::HiddenEvent, {{"friends_events", "share_fb"}}},
      {"invite", [&] { a.logFriendsInvite(); }, Kind::HiddenEvent, {{"friends_events", "invite_friends"}}},
      {"carousel", [&] { a.logExploreCarouselEvent(3); }, Kind::HiddenEvent, {{"explore_page_events", "carousel3"}}},
      {"user playlist",
       [&] { a.logPlaylistUserPlaylist(); },
       Kind::HiddenEvent,
       {{"playlist_page_events", "user_playlist"}}},
      {"social playlist",
       [&] { a.logPlaylistSocialPlaylist(); },
       Kind::HiddenEvent,
       {{"playlist_page_events", "social_playlist"}}},
      {"playlist edit", [&] { a.logPlaylistEdit(); }, Kind::HiddenEvent, {{"playlist_page_events", "edit"}}},
      {"playlist delete", [&] { a.logPlaylistDelete(); }, Kind::HiddenEvent, {{"playlist_page_events", "delete"}}},
      {"city select", [&] { a.logMusicMapCitySelect(); }, Kind::HiddenEvent, {{"music_map_events", "city_select"}}},
      {"city name",
       [&] { a.logMusicMapCityName("New York, NY"); },
       Kind::HiddenEvent,
       {{"music_map_events", "new_york"}}},
      {"city info", [&] { a.logMusicMapCityInfo(); }, Kind::HiddenEvent, {{"music_map_events", "city_info"}}},
      {"map video", [&] { a.logMusicMapVideoSelect(); }, Kind::HiddenEvent, {{"music_map_events", "video_select"}}},
      {"match artist", [&] { a.logMatchArtistSelect(); }, Kind::HiddenEvent, {{"match_events", "artist_select"}}},
      {"show video", [&] { a.logShowSelectVideo(); }, Kind::HiddenEvent, {{"show_page_events", "select_video"}}},
      {"videos viewed",
       [&] { a.logBrowseVideosMostViewedToday(); },
       Kind::HiddenEvent,
       {{"browse_videos_events", "most_viewed_today"}}},
      {"videos liked",
       [&] { a.logBrowseVideosMostLikedToday(); },
       Kind::HiddenEvent,
       {{"browse_videos_events", "most_liked_today"}}},
      {"surprise",
       [&] { a.logBrowseVideosSurpriseMe(); },
       Kind::HiddenEvent,
       {{"browse_videos_events", "surprise_me"}}},
      {"videos all genres",
       [&] { a.logBrowseVideosAllGenres(); },
       Kind::HiddenEvent,
       {{"browse_videos_events", "all_genres"}}},
      {"videos genre",
       [&] { a.logBrowseVideosGenre("Hip-Hop/Rap"); },
       Kind::HiddenEvent,
       {{"browse_videos_events", "hip_hoprap"}}},
      {"artists viewed",
       [&] { a.logBrowseArtistsMostViewedToday(); },
       Kind::HiddenEvent,
       {{"browse_artists_events", "most_viewed_today"}}},
      {"artists liked",
       [&] { a.logBrowseArtistsMostLikedToday(); },
       Kind::HiddenEvent,
       {{"browse_artists_events", "most_liked_today"}}},
      {"artists all genres",
       [&] { a.logBrowseArtistsAllGenres(); },
       Kind::HiddenEvent,
       {{"browse_artists_events", "all_genres"}}},
      {"artists genre", [&] { a.logBrowseArtistsGenre("R&B"); }, Kind::HiddenEvent, {{"browse_artists_events", "r&b"}}},
      {"browse shows", [&] { a.logBrowseShows("Big Show"); }, Kind::HiddenEvent, {{"browse_shows_events", "big_show"}}},
      {"artist play", [&] { a.logArtistPlayVideo(); }, Kind::HiddenEvent, {{"artist_page_events", "play_video"}}},
      {"artist new", [&] { a.logArtistNewPlaylist(); }, Kind::HiddenEvent, {{"artist_page_events", "new_playlist"}}},
      {"artist social",
       [&] { a.logArtistSocialPlaylist(); },
       Kind::HiddenEvent,
       {{"artist_page_events", "social_playlist"}}},
      {"artist user", [&] { a.logArtistUserPlaylist(); }, Kind::HiddenEvent, {{"artist_page_events", "user_playlist"}}},
      {"watch info", [&] { a.logWatchInfo(); }, Kind::HiddenEvent, {{"watch_page_events", "info"}}},
      {"watch share", [&] { a.logWatchShare(); }, Kind::HiddenEvent, {{"watch_page_events", "share"}}},
      {"watch fb", [&] { a.logWatchShareFacebook(); }, Kind::HiddenEvent, {{"watch_page_events", "share_fb"}}},
      {"watch twit", [&] { a.logWatchShareTwitter(); }, Kind::HiddenEvent, {{"watch_page_events", "share_twit"}}},
      {"watch buy", [&] { a.logWatchBuy(); }, Kind::HiddenEvent, {{"watch_page_events", "buy"}}},
      {"watch add", [&] { a.logWatchAddToPlaylist(); }, Kind::HiddenEvent, {{"watch_page_events", "add_to_playlist"}}},
      {"watch done", [&] { a.logWatchDone(); }, Kind::HiddenEvent, {{"watch_page_events", "done"}}},
      {"watch airplay", [&] { a.logWatchAirplay(); }, Kind::HiddenEvent, {{"watch_page_events", "airplay"}}},
      {"playlist up", [&] { a.logWatchPlaylistUp(); }, Kind::HiddenEvent, {{"watch_page_events", "playlist_up"}}},
      {"playlist down", [&] { a.logWatchPlaylistDown(); }, Kind::HiddenEvent, {{"watch_page_events", "playlist_down"}}},
      {"loading back", [&] { a.logVideoLoadingBack(); }, Kind::HiddenEvent, {{"video_loading_event", "back"}}},
      {"carousel failure",
       [&] { a.logVideoFailureCarouselForISRC("USV1"); },
       Kind::HiddenEvent,
       {{"ns_st_er", "carousel_video|USV1"}}},
      {"no renditions",
       [&] { a.logVideoFailureNoRenditionsForISRC("USV1"); },
       Kind::HiddenEvent,
       {{"ns_st_er", "zero_renditions|USV1"}}},
      {"renditions request",
       [&] { a.logVideoFailureRenditionsRequestForISRC("USV1", 404); },
       Kind::HiddenEvent,
       {{"ns_st_er", "rendition_req_404|USV1"}}},
      {"extended info",
       [&] { a.logVideoFailureExtendedInfoRequestForISRC("USV1", 0); },
       Kind::HiddenEvent,
       {{"ns_st_er", "ext_req_0|USV1"}}},
  };
  // Started once; the cases then run in order on the same started client.
  start3G();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(onlyCall(c.report, c.kind), c.labels);
  }
}

TEST_F(AudienceMeasurementTest, SearchResultClicksCapTheirCounts) {
  start3G();
  struct Case {
    std::uint32_t artists;
    std::uint32_t videos;
    const char* artistLabel;
    const char* videoLabel;
  };
  // Artist counts above 10 show as "10+" and video counts above 20 as "20+"; a count at the cap
  // itself is shown plainly.
  for (const auto& c : {Case{11, 20, "10+", "20"}, Case{10, 21, "10", "20+"}, Case{0, 0, "0", "0"}}) {
    SCOPED_TRACE(c.artistLabel);
    EXPECT_EQ(
        onlyCall([&] { analytics().logSearchResultClickForSearchTerm("Big Band", "Big Band", c.artists, c.videos); },
                 Kind::HiddenEvent),
        (Labels{{"ns_search_term", "big_band"},
                {"search_value", "big_band"},
                {"search_num_artist", c.artistLabel},
                {"search_num_video", c.videoLabel}}));
  }
  const auto before = calls().size();
  // A missing term or value, and each other missing name below, sends nothing.
  analytics().logSearchResultClickForSearchTerm(std::nullopt, "x", 1, 1);
  analytics().logSearchResultClickForSearchTerm("x", std::nullopt, 1, 1);
  analytics().logSearchFailureForSearchTerm(std::nullopt);
  analytics().logMusicMapCityName(std::nullopt);
  analytics().logBrowseVideosGenre(std::nullopt);
  analytics().logOpenShow(std::nullopt);
  EXPECT_EQ(calls().size(), before);
}

TEST_F(AudienceMeasurementTest, LeftMenuRowsByDeviceFamily) {
  struct Case {
    int section;
    int row;
    std::optional<std::string> phone;
    std::optional<std::string> tablet;
  };
  // Section 0 rows 0 to 3 name the same pages on both families, and row 4 and beyond send nothing.
  // In section 1 the phone lists matches, music map and friends after the playlists, while the
  // tablet lists friends and then matches, with no fourth row.
  const std::vector<Case> cases = {
      {0, 0, "home", "home"},
      {0, 1, "videos", "videos"},
      {0, 2, "artists", "artists"},
      {0, 3, "shows", "shows"},
      {0, 4, std::nullopt, std::nullopt},
      {0, 8, std::nullopt, std::nullopt},
      {1, 0, "my_playlists", "my_playlists"},
      {1, 1, "matches", "friends"},
      {1, 2, "music_map", "matches"},
      {1, 3, "friends", std::nullopt},
      {2, 0, "settings", "settings"},
      {2, 1, std::nullopt, std::nullopt},
  };
  for (const bool tablet : {false, true}) {
    // A fresh environment per family, so the tablet profile is in place before its first start.
    zarn::test::TestEnvironment caseEnv;
    if (tablet) ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at2());
    start3G();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (tablet ? "tablet " : "phone ") << c.section << "," << c.row);
      const auto before = calls().size();
      analytics().logLeftNavForIndexPath(c.section, c.row);
      const auto made = since(before);
      const auto& expected = tablet ? c.tablet : c.phone;
      // A missing expected name means no call at all.
      ASSERT_EQ(made.size(), expected ? 1u : 0u);
      if (expected) {
        EXPECT_EQ(made[0].labels, (Labels{{"left_nav_events", *expected}}));
      }
    }
  }
}

TEST_F(AudienceMeasurementTest, AFailureWithAnEmptyIsrcOnlyLogs) {
  start3G();
  const auto before = calls().size();
  // An empty ISRC sends no hidden event for any of the four failure kinds.
  analytics().logVideoFailureCarouselForISRC("");
  analytics().logVideoFailureNoRenditionsForISRC("");
  analytics().logVideoFailureRenditionsRequestForISRC("", 500);
  analytics().logVideoFailureExtendedInfoRequestForISRC("", 404);
  EXPECT_EQ(calls().size(), before);
  const auto lines = env.logs().lines();
  for (const char* line :
       {"***Video Failure (Carousel): ", "***Video Failure (No Renditions): ",
        "***Video Failure (Rendition Req Failed): ", "***Video Failure (Ext. Info Request Failed): "}) {
    // Each failure still logs its prefix line with nothing after it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST_F(AudienceMeasurementTest, TheSignInFunnelStoresItsLoginTypes) {
  start3G();
  struct Case {
    const char* name;
    std::function<void()> report;
    Labels labels;
    std::optional<std::string> stored;  // the login type after the report (nullopt: as before)
  };
  auto& a = analytics();
  const auto step = [](const char* event, const char* status) {
    return Labels{{"user_status_events", event}, {"user_status", status}};
  };
  // The cases run in order and depend on each other. Initiations leave the stored type alone;
  // Facebook login stores 3, e-mail login 2 and Facebook sign-up 1. Link and unlink keep 1 yet
  // report email_logged_in. Logoff stores 4, and a logoff with 4 stored is still a Facebook
  // logoff. E-mail sign-up stores 0, so the next logoff is an e-mail one.
  const std::vector<Case> cases = {
      {"initiate login", [&] { a.logInitiateLogin(); }, step("initiate_login", "logged_out"), std::nullopt},
      {"initiate signup", [&] { a.logInitiateSignup(); }, step("initiate_signup", "logged_out"), std::nullopt},
      {"initiate fb signup", [&] { a.logInitiateFbSignup(); }, step("initiate_signup", "logged_out"), std::nullopt},
      {"initiate email", [&] { a.logInitiateEmailSignup(); }, step("initiate_email_signup", "logged_out"),
       std::nullopt},
      {"fb login", [&] { a.logFbLoginSuccess(); }, step("fb_login_success", "fb_logged_in"), "3"},
      {"email login", [&] { a.logEmailLoginSuccess(); }, step("email_login_success", "email_logged_in"), "2"},
      {"fb signup", [&] { a.logFbSignupSuccess(); }, step("fb_login_success", "fb_logged_in"), "1"},
      {"fb link keeps the type", [&] { a.logFbLinkSuccess(); }, step("success_fb_link", "email_logged_in"), "1"},
      {"fb unlink keeps the type", [&] { a.logFbUnlinkSuccess(); }, step("success_fb_unlink", "email_logged_in"), "1"},
      {"logoff after Facebook", [&] { a.logLogoffSuccess(); }, {{"user_status_events", "fb_logoff_success"}}, "4"},
      {"logoff again: 4 counts as Facebook",
       [&] { a.logLogoffSuccess(); },
       {{"user_status_events", "fb_logoff_success"}},
       "4"},
      {"email signup", [&] { a.logEmailSignupSuccess(); }, step("email_signup_success", "email_logged_in"), "0"},
      {"logoff after e-mail", [&] { a.logLogoffSuccess(); }, {{"user_status_events", "email_logoff_success"}}, "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(onlyCall(c.report, Kind::HiddenEvent), c.labels);
    EXPECT_EQ(storedLoginType(), c.stored);
  }
}

TEST_F(AudienceMeasurementTest, TheFunnelChoosesEmailOrFacebookByTheStoredType) {
  const auto page = [](const char* name, const char* contentType, const char* status) {
    return Labels{{"name", name},          {"category", "home"},
                  {"sub_section", "user"}, {"content_type", contentType},
                  {"user_status", status}, {"user_status_events", "initiate_login"}};
  };
  start3G();
  auto& a = analytics();
  // The sign-up and login views report logged_out with the initiate_login event.
  EXPECT_EQ(onlyCall([&] { a.logEmailSignupView(); }, Kind::PageView),
            page("Email Signup Page", "emailsignup", "logged_out"));
  EXPECT_EQ(onlyCall([&] { a.logEmailSignupFormView(); }, Kind::PageView),
            page("Email Form Page", "emailsignup", "logged_out"));
  EXPECT_EQ(onlyCall([&] { a.logLoginView(); }, Kind::PageView), page("Login Page", "login", "logged_out"));
  // Nothing stored reads as 0, an e-mail type.
  EXPECT_EQ(onlyCall([&] { a.logEmailSignupSuccessView(); }, Kind::PageView),
            page("Email Signup Success", "login", "email_logged_in"));
  // The success view's name also becomes the persistent name label.
  EXPECT_EQ(measurement::labelValue(lastPersistentLabels(), "name"), "Email Signup Success");
  // With nothing stored, logoff is an e-mail logoff as well.
  EXPECT_EQ(onlyCall([&] { a.logLogoffSuccess(); }, Kind::HiddenEvent),
            (Labels{{"user_status_events", "email_logoff_success"}}));
  // Each of 1, 3, 4 and 9 is stored before the view and reads as Facebook.
  for (const std::int64_t type : {1, 3, 4, 9}) {
    ns::UserDefaults::standard().setInteger(type, kLoginTypeKey);
    EXPECT_EQ(onlyCall([&] { a.logEmailSignupSuccessView(); }, Kind::PageView),
              page("Email Signup Success", "login", "fb_logged_in"))
        << type;
  }
}

}  // namespace

}  // namespace audience_measurement_test
