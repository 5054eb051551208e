/*
 * Wraps the measurement client for the whole application. It starts the client once with a set of
 * persistent labels and keeps those labels up to date. It sends page views and hidden events built
 * from fixed lookup tables, and tracks a sign-in funnel whose login type is kept in user defaults.
 * It also drives one streaming session for the on-demand player and the TV channel. customLabels_
 * is the shared state: it is built at start, rewritten by every page view's "name" and label
 * setter, and merged into every stream label set. streamSense_ is created lazily by a play, a TV
 * clip or a TV reset, and is torn down by an on-demand end or stopTVSession.
 */
#include "Classes/analytics/ComScoreManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "Classes/analytics/DeviceDetection.h"
#include "Classes/analytics/TVStreamReadings.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MusicPlayer.h"

using zarn::MeasuredEvent;
using zarn::MeasuredPage;
using zarn::SignInPage;
using zarn::SignInStep;

namespace {

using Labels = measurement::Labels;
using OptionalText = std::optional<std::string>;

// Labels in order; an absent value leaves out only its own entry.
Labels labelsOf(std::initializer_list<std::pair<const char*, OptionalText>> entries) {
  // Keeps the order of the entries. A pair whose value is nullopt is dropped, so {{"a", "x"},
  // {"b", nullopt}} yields the single label a = "x".
  Labels labels;
  for (const auto& [name, value] : entries) {
    if (value) labels.emplace_back(name, *value);
  }
  return labels;
}

// An absent value stays absent, so labelsOf drops its entry. A present one goes through
// legalizeLabelValue.
OptionalText cleaned(const OptionalText& value) {
  if (!value) return std::nullopt;
  return ComScoreManager::legalizeLabelValue(*value);
}

// Read from settings on every call. It fills both pixel URLs, the start call and the "c2" stream
// label.
std::string customerId() { return ns::Settings::string("measurementCustomerId"); }

// The measurement service's pixel URL with `query` (the customer id follows it).
std::string pixelURL(const char* query) {
  // With the query "c2=" this gives "<base>/p2?c2=<customer id>". The stream form passes
  // "c1=19&c2=", so the id still comes last.
  return fmt::format("{}/p2?{}{}", ns::Settings::string("measurementPixelBaseUrl"), query, customerId());
}

// Reads the value that storeLoginType writes under kLoginTypeKey. The start labels and the sign-in
// funnel both use it.
std::int64_t storedLoginType() { return ns::UserDefaults::standard().integerForKey(kLoginTypeKey); }

void storeLoginType(LoginType type) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setInteger(static_cast<std::int64_t>(type), kLoginTypeKey);
  // Asks the defaults to persist the new type at once, rather than whenever they next save.
  defaults.synchronize();
}

// The funnel's test: 0 and 2 are the e-mail types, every other value counts as Facebook.
bool funnelCountsAsEmail() {
  // Compares the stored integer with the two e-mail enum values only.
  const auto type = storedLoginType();
  return type == static_cast<std::int64_t>(LoginType::EmailSignup) ||
         type == static_cast<std::int64_t>(LoginType::EmailLogin);
}

// "watch.<artist>.<title>.<isrc>", cleaned; an absent part is left empty.
std::string watchName(const OptionalText& artist, const OptionalText& title, const OptionalText& isrc) {
  // Example: artist "The Band", title "New Day", ISRC "AB1" gives "watch.The Band.New Day.AB1",
  // which legalizeLabelValue turns into "watch.the_band.new_day.ab1". The dots are kept.
  return ComScoreManager::legalizeLabelValue(
      fmt::format("watch.{}.{}.{}", artist.value_or(""), title.value_or(""), isrc.value_or("")));
}

// Seconds to milliseconds with no decimals: 215 becomes "215000".
std::string milliseconds(std::int64_t seconds) { return fmt::format("{:.0f}", static_cast<double>(seconds) * 1000); }

std::string volumeLabel() {
  // The volume is scaled to 0–100 and truncated: 0.755 becomes "75".
  return fmt::format("{}", static_cast<int>(media::MusicPlayer::applicationMusicPlayer().volume() * 100));
}

// Any device outside the phone family is labelled "iPad".
std::string playbackLocation() { return DeviceDetection::isPhoneFamily() ? "iPhone" : "iPad"; }

// --- Fixed tables ---------------------------------------------------------------------------------

struct PageRow {
  // One row of kPages, read by registerPageView. The fields fill the "name", "category",
  // "sub_section" and "content_type" labels in that order.
  MeasuredPage page;
  const char* name;
  const char* category;
  const char* subSection;
  const char* contentType;
};

// rowFor scans these rows in order. A page with no row here sends no view.
constexpr std::array kPages = {
    PageRow{MeasuredPage::Explore, "explore", "home", "home", "navigation_page"},
    PageRow{MeasuredPage::Videos, "videos", "home", "home", "navigation_page"},
    PageRow{MeasuredPage::Artists, "artists", "home", "home", "navigation_page"},
    PageRow{MeasuredPage::Shows, "shows", "home", "home", "navigation_page"},
    PageRow{MeasuredPage::MusicMap, "music_map", "home", "home", "navigation_page"},
    PageRow{MeasuredPage::Friends, "friends", "home", "home", "navigation_page"},
    PageRow{MeasuredPage::Matches, "matches_page", "home", "home", "navigation_page"},
    PageRow{MeasuredPage::Info, "info_page", "home", "home", "navigation_page"},
    PageRow{MeasuredPage::Playlist, "playlist_page", "home", "browse", "navigation_page"},
    PageRow{MeasuredPage::Search, "search_page", "search", "search_landing", "search_page"},
};

struct EventRow {
  // One row of kEvents: `label` is the hidden event's label key and `value` its value.
  MeasuredEvent event;
  const char* label;
  const char* value;
};

// Hidden-event label and value for each MeasuredEvent. Left-menu taps reach this table through
// kLeftNavRows.
constexpr std::array kEvents = {
    EventRow{MeasuredEvent::SearchCancel, "search_events", "cancel"},
    EventRow{MeasuredEvent::SearchShowAllVideos, "search_events", "show_all_videos"},
    EventRow{MeasuredEvent::SearchShowAllArtists, "search_events", "show_all_artists"},
    EventRow{MeasuredEvent::SearchAddToPlaylist, "search_events", "add_to_playlist"},
    EventRow{MeasuredEvent::SearchSuggestion, "search_events", "suggestion"},
    EventRow{MeasuredEvent::LeftNavExpand, "left_nav_events", "expand"},
    EventRow{MeasuredEvent::LeftNavCollapse, "left_nav_events", "collapse"},
    EventRow{MeasuredEvent::LeftNavHome, "left_nav_events", "home"},
    EventRow{MeasuredEvent::LeftNavVideos, "left_nav_events", "videos"},
    EventRow{MeasuredEvent::LeftNavArtists, "left_nav_events", "artists"},
    EventRow{MeasuredEvent::LeftNavShows, "left_nav_events", "shows"},
    EventRow{MeasuredEvent::LeftNavMyPlaylists, "left_nav_events", "my_playlists"},
    EventRow{MeasuredEvent::LeftNavMatches, "left_nav_events", "matches"},
    EventRow{MeasuredEvent::LeftNavMusicMaps, "left_nav_events", "music_map"},
    EventRow{MeasuredEvent::LeftNavFriends, "left_nav_events", "friends"},
    EventRow{MeasuredEvent::LeftNavSettings, "left_nav_events", "settings"},
    EventRow{MeasuredEvent::FacebookLoginOff, "setting_events", "fb_login_off"},
    EventRow{MeasuredEvent::ShowOnFacebookOn, "setting_events", "show_fb_on"},
    EventRow{MeasuredEvent::ShowOnFacebookOff, "setting_events", "show_fb_off"},
    EventRow{MeasuredEvent::MusicMatchOn, "setting_events", "music_match_on"},
    EventRow{MeasuredEvent::MusicMatchOff, "setting_events", "music_match_off"},
    EventRow{MeasuredEvent::FriendsFacebookLogin, "friends_events", "fb_login"},
    EventRow{MeasuredEvent::FriendsSelectFriend, "friends_events", "friend_select"},
    EventRow{MeasuredEvent::FriendsSearchFriends, "friends_events", "search_friends"},
    EventRow{MeasuredEvent::FriendsPlaylistSelected, "friends_events", "playlist_select"},
    EventRow{MeasuredEvent::FriendsSavePlaylist, "friends_events", "save_playlist"},
    EventRow{MeasuredEvent::FriendsTweetPlaylist, "friends_events", "share_twit"},
    EventRow{MeasuredEvent::FriendsPostPlaylist, "friends_events", "share_fb"},
    EventRow{MeasuredEvent::FriendsInvite, "friends_events", "invite_friends"},
    EventRow{MeasuredEvent::PlaylistPageUserPlaylist, "playlist_page_events", "user_playlist"},
    EventRow{MeasuredEvent::PlaylistPageSocialPlaylist, "playlist_page_events", "social_playlist"},
    EventRow{MeasuredEvent::PlaylistPageEdit, "playlist_page_events", "edit"},
    EventRow{MeasuredEvent::PlaylistPageDelete, "playlist_page_events", "delete"},
    EventRow{MeasuredEvent::MusicMapCitySelect, "music_map_events", "city_select"},
    EventRow{MeasuredEvent::MusicMapCityInfo, "music_map_events", "city_info"},
    EventRow{MeasuredEvent::MusicMapVideoSelect, "music_map_events", "video_select"},
    EventRow{MeasuredEvent::MatchPageArtistSelect, "match_events", "artist_select"},
    EventRow{MeasuredEvent::ShowPageSelectVideo, "show_page_events", "select_video"},
    EventRow{MeasuredEvent::BrowseVideosMostViewedToday, "browse_videos_events", "most_viewed_today"},
    EventRow{MeasuredEvent::BrowseVideosMostLikedToday, "browse_videos_events", "most_liked_today"},
    EventRow{MeasuredEvent::BrowseVideosSurpriseMe, "browse_videos_events", "surprise_me"},
    EventRow{MeasuredEvent::BrowseVideosAllGenres, "browse_videos_events", "all_genres"},
    EventRow{MeasuredEvent::BrowseArtistsMostViewedToday, "browse_artists_events", "most_viewed_today"},
    EventRow{MeasuredEvent::BrowseArtistsMostLikedToday, "browse_artists_events", "most_liked_today"},
    EventRow{MeasuredEvent::BrowseArtistsAllGenres, "browse_artists_events", "all_genres"},
    EventRow{MeasuredEvent::ArtistPagePlayVideo, "artist_page_events", "play_video"},
    EventRow{MeasuredEvent::ArtistPageNewPlaylist, "artist_page_events", "new_playlist"},
    EventRow{MeasuredEvent::ArtistPageSocialPlaylist, "artist_page_events", "social_playlist"},
    EventRow{MeasuredEvent::ArtistPageUserPlaylist, "artist_page_events", "user_playlist"},
    EventRow{MeasuredEvent::WatchPageInfo, "watch_page_events", "info"},
    EventRow{MeasuredEvent::WatchPageShare, "watch_page_events", "share"},
    EventRow{MeasuredEvent::WatchPageShareFacebook, "watch_page_events", "share_fb"},
    EventRow{MeasuredEvent::WatchPageShareTwitter, "watch_page_events", "share_twit"},
    EventRow{MeasuredEvent::WatchPageBuy, "watch_page_events", "buy"},
    EventRow{MeasuredEvent::WatchPageAddToPlaylist, "watch_page_events", "add_to_playlist"},
    EventRow{MeasuredEvent::WatchPageDone, "watch_page_events", "done"},
    EventRow{MeasuredEvent::WatchPageAirplay, "watch_page_events", "airplay"},
    EventRow{MeasuredEvent::WatchPagePlaylistUp, "watch_page_events", "playlist_up"},
    EventRow{MeasuredEvent::WatchPagePlaylistDown, "watch_page_events", "playlist_down"},
    EventRow{MeasuredEvent::VideoLoadingBack, "video_loading_event", "back"},
};

// The left menu's rows (section, row) on the phone family and on the others; nullopt sends nothing.
struct LeftNavRow {
  // The tapped row's section and row. `phone` is chosen on the phone family and `tablet` on every
  // other device.
  int section;
  int row;
  std::optional<MeasuredEvent> phone;
  std::optional<MeasuredEvent> tablet;
};

// Example: (1, 1) sends "matches" on the phone family and "friends" elsewhere. (1, 3) sends
// nothing off the phone family. A (section, row) pair not in the table sends nothing.
const std::array kLeftNavRows = {
    LeftNavRow{0, 0, MeasuredEvent::LeftNavHome, MeasuredEvent::LeftNavHome},
    LeftNavRow{0, 1, MeasuredEvent::LeftNavVideos, MeasuredEvent::LeftNavVideos},
    LeftNavRow{0, 2, MeasuredEvent::LeftNavArtists, MeasuredEvent::LeftNavArtists},
    LeftNavRow{0, 3, MeasuredEvent::LeftNavShows, MeasuredEvent::LeftNavShows},
    LeftNavRow{1, 0, MeasuredEvent::LeftNavMyPlaylists, MeasuredEvent::LeftNavMyPlaylists},
    LeftNavRow{1, 1, MeasuredEvent::LeftNavMatches, MeasuredEvent::LeftNavFriends},
    LeftNavRow{1, 2, MeasuredEvent::LeftNavMusicMaps, MeasuredEvent::LeftNavMatches},
    LeftNavRow{1, 3, MeasuredEvent::LeftNavFriends, std::nullopt},
    LeftNavRow{2, 0, MeasuredEvent::LeftNavSettings, MeasuredEvent::LeftNavSettings},
};

struct SignInPageRow {
  // Row of kSignInPages. `name` and `contentType` go into the sign-in page view's "name" and
  // "content_type" labels.
  SignInPage page;
  const char* name;
  const char* contentType;
};

// The two e-mail sign-up pages share "emailsignup" as their content type, and the login and
// success pages share "login".
constexpr std::array kSignInPages = {
    SignInPageRow{SignInPage::EmailSignup, "Email Signup Page", "emailsignup"},
    SignInPageRow{SignInPage::EmailSignupForm, "Email Form Page", "emailsignup"},
    SignInPageRow{SignInPage::Login, "Login Page", "login"},
    SignInPageRow{SignInPage::EmailSignupSuccess, "Email Signup Success", "login"},
};

struct SignInStepRow {
  // `statusEvent` fills "user_status_events" and `status` fills "user_status". `stores`, when set,
  // is the login type written after the event.
  SignInStep step;
  const char* statusEvent;
  const char* status;
  std::optional<LoginType> stores;
};

// LogoffSuccess has no row here, because registerSignInStep handles it before the lookup.
// FbSignupSuccess sends the same labels as FbLoginSuccess and differs only in the login type it
// stores.
const std::array kSignInSteps = {
    SignInStepRow{SignInStep::InitiateLogin, "initiate_login", "logged_out", std::nullopt},
    SignInStepRow{SignInStep::InitiateSignup, "initiate_signup", "logged_out", std::nullopt},
    SignInStepRow{SignInStep::InitiateFbSignup, "initiate_signup", "logged_out", std::nullopt},
    SignInStepRow{SignInStep::InitiateEmailSignup, "initiate_email_signup", "logged_out", std::nullopt},
    SignInStepRow{SignInStep::FbLoginSuccess, "fb_login_success", "fb_logged_in", LoginType::FacebookLogin},
    SignInStepRow{SignInStep::EmailLoginSuccess, "email_login_success", "email_logged_in", LoginType::EmailLogin},
    SignInStepRow{SignInStep::FbSignupSuccess, "fb_login_success", "fb_logged_in", LoginType::FacebookSignup},
    SignInStepRow{SignInStep::EmailSignupSuccess, "email_signup_success", "email_logged_in", LoginType::EmailSignup},
    SignInStepRow{SignInStep::FbLinkSuccess, "success_fb_link", "email_logged_in", std::nullopt},
    SignInStepRow{SignInStep::FbUnlinkSuccess, "success_fb_unlink", "email_logged_in", std::nullopt},
};

// The row of `rows` whose `field` is `key`; every enum value has one (nullptr would be a gap).
template <class Rows, class Row = typename Rows::value_type, class Key>
const Row* rowFor(const Rows& rows, Key Row::*field, Key key) {
  // Works through a pointer to member, so one helper serves all the tables. The first matching row
  // wins, so a duplicate key would hide any later row.
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.*field == key; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace

// --- Start and persistent labels -------------------------------------------------------------------

void ComScoreManager::startWithConnectionTypeWiFi(const OptionalText& appName) {
  // Same start as the 3G form; only the "connect_type" value differs.
  startWithConnectionNamed("wifi", appName);
}

void ComScoreManager::startWithConnectionType3G(const OptionalText& appName) {
  // Passes "3G" as the connection name that fills the "connect_type" label.
  startWithConnectionNamed("3G", appName);
}

void ComScoreManager::startWithConnectionNamed(const OptionalText& connection, const OptionalText& appName) {
  // Only the first call in a process gets past this check; every later call only writes the log
  // line.
  if (started_) {
    ns::log("***ComScoreManager: measurement runs already; a second start is ignored");
    return;
  }
  // Set before any client call, so a repeated start is refused even while this one is still
  // configuring.
  started_ = true;
  auto& client = measurement::Client::sharedInstance();
  const ns::Secret publisherSecret(ns::Settings::string("measurementPublisherSecret"));
  // The customer id and publisher secret go into the start notification, and then are set again as
  // client properties.
  client.notifyStart(customerId(), publisherSecret);
  client.setCustomerId(customerId());
  client.setPublisherSecret(publisherSecret);
  // Uses the page pixel URL, whose query starts at "c2=". The stream pixel adds "c1=19".
  client.setPixelURL(pixelURL("c2="));
  // Without an application name the client gets "unknown".
  client.setAppName(appName.value_or("unknown"));
  client.setLiveTransmissionMode(0);
  client.setOfflineTransmissionMode(0);
  // Transmission modes are both set to 0 and keep-alive is on, all before the persistent labels
  // and start().
  client.setKeepAliveEnabled(true);

  const bool phone = DeviceDetection::isPhoneFamily();
  const auto loginType = storedLoginType();
  // Only the two Facebook login types start as "fb_logged_in". Every other stored type, the e-mail
  // ones included, starts as "logged_out" until setUserIsLoggedIn changes it.
  const bool facebook = loginType == static_cast<std::int64_t>(LoginType::FacebookSignup) ||
                        loginType == static_cast<std::int64_t>(LoginType::FacebookLogin);
  auto userID = ns::UserDefaults::standard().stringForKey(kSavedZarnIDKey);
  // A missing or empty saved id is reported as "0".
  if (!userID || userID->empty()) userID = "0";
  OptionalText version;
  const auto versionValue = ns::Bundle::mainBundle().infoValue("CFBundleShortVersionString");
  // The version label is set only when the bundle value is a string; otherwise labelsOf drops the
  // entry.
  if (versionValue.is_string()) version = versionValue.get<std::string>();
  // "name" starts as "app_start", and sendPageView replaces it with each page viewed.
  customLabels_ = labelsOf({
      {"ns_site", "global-prod"},
      {"_site", phone ? "ios-iphone-prod" : "ios-ipad-prod"},
      {"user_status", facebook ? "fb_logged_in" : "logged_out"},
      {"user_id", userID},
      {"device_type", "ios"},
      {"device_name", phone ? "apple_iphone" : "apple_ipad"},
      {"app_version", version},
      {"connect_type", connection.value_or("unknown")},
      {"name", "app_start"},
  });
  // The dump is built only when debug logging is on. It prints as "{ ns_site = global-prod; _site
  // = ...; }".
  if (ns::willLog(ns::LogLevel::Debug)) {
    std::string dump;
    for (const auto& [name, value] : customLabels_) dump += fmt::format("{} = {}; ", name, value);
    ns::logf(ns::LogLevel::Debug, "{{ {}}}", dump);
  }
  // The persistent labels are set before start(), so the start carries them.
  client.setPersistentLabels(customLabels_);
  client.start();
}

void ComScoreManager::setPersistentLabel(const std::string& name, const std::string& value) {
  // The whole label set is sent again after each change, not just the one entry.
  measurement::setLabel(customLabels_, name, value);
  measurement::Client::sharedInstance().setPersistentLabels(customLabels_);
}

void ComScoreManager::setUserIsLoggedIn(bool loggedIn) {
  // Sends "logged_in" or "logged_out". This is not the "fb_logged_in" value that start can set.
  setPersistentLabel("user_status", loggedIn ? "logged_in" : "logged_out");
}

// Replaces the "user_id" set at start, which may be "0".
void ComScoreManager::setUserID(const std::string& userID) { setPersistentLabel("user_id", userID); }

// Only the persistent "connect_type" label changes; no event is sent.
void ComScoreManager::registerConnectionTypeWiFi() { setPersistentLabel("connect_type", "wifi"); }

void ComScoreManager::registerConnectionType3G() { setPersistentLabel("connect_type", "3G"); }

// --- Page views ----------------------------------------------------------------------------------

void ComScoreManager::sendPageView(const Labels& labels) {
  // The view is sent first. Its "name" then becomes the persistent "name", so later events and
  // stream labels carry the last page viewed.
  measurement::Client::sharedInstance().viewWithLabels(labels);
  if (const auto name = measurement::labelValue(labels, "name")) setPersistentLabel("name", *name);
}

void ComScoreManager::registerPageView(MeasuredPage page) {
  // An unknown page sends nothing.
  const auto* row = rowFor(kPages, &PageRow::page, page);
  if (!row) return;
  sendPageView(labelsOf({{"name", row->name},
                         {"category", row->category},
                         {"sub_section", row->subSection},
                         {"content_type", row->contentType}}));
}

void ComScoreManager::registerArtistPageView(const std::string& artistName) {
  // Example: "Red Moon" becomes the page name "red_moon_page".
  sendPageView(labelsOf({{"name", legalizeLabelValue(artistName) + "_page"},
                         {"category", "home"},
                         {"sub_section", "browse"},
                         {"content_type", "artist_page"}}));
}

void ComScoreManager::registerShowPageView(const std::string& showName) {
  // Cleaned the same way as the artist page: "Late Show" becomes "late_show_page".
  sendPageView(labelsOf({{"name", legalizeLabelValue(showName) + "_page"},
                         {"category", "home"},
                         {"sub_section", "browse"},
                         {"content_type", "show_page"}}));
}

void ComScoreManager::registerWatchPageView(const OptionalText& artist, const OptionalText& title,
                                            const OptionalText& isrc) {
  // All three parts are required; with any one missing, no view is sent.
  if (!artist || !title || !isrc) return;
  // "content_id" is the raw ISRC. "artists" keeps only the part before "ft.": "Red Moon ft. Blue"
  // becomes "red_moon".
  sendPageView(labelsOf({{"name", watchName(artist, title, isrc)},
                         {"category", "watch"},
                         {"sub_section", "watch_page"},
                         {"content_type", "music_video"},
                         {"content_title", legalizeLabelValue(*title)},
                         {"content_id", *isrc},
                         {"artists", legalizeLabelValue(isolatePrimaryArtistName(*artist))}}));
}

// --- Label clean-up ------------------------------------------------------------------------------

std::string ComScoreManager::legalizeLabelValue(std::string value) {
  // Each character is handled on its own, so this is a character filter, not a word rewrite.
  std::string result;
  result.reserve(value.size());
  for (const char c : value) {
    // '/' is dropped. Space and '-' become '_', and other characters pass through, so "Hip-Hop /
    // Rap" becomes "Hip_Hop__Rap" and then "hip_hop__rap".
    if (c == '/') continue;
    result += c == ' ' || c == '-' ? '_' : c;
  }
  // Names come in every script: "ÉLAN" becomes "élan", as the platform lower-cases.
  return ns::lowercased(result);
}

std::string ComScoreManager::isolatePrimaryArtistName(const std::string& name) {
  // The match is case-sensitive and takes the first "ft." found. "Ft." or "feat." are not matched.
  const auto featuring = name.find("ft.");
  if (featuring == std::string::npos) return name;
  auto primary = name.substr(0, featuring);
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  // Spaces are trimmed from both ends: "  A ft. B" becomes "A". When "ft." comes first, the result
  // is empty.
  primary.erase(primary.begin(), std::find_if_not(primary.begin(), primary.end(), isSpace));
  primary.erase(std::find_if_not(primary.rbegin(), primary.rend(), isSpace).base(), primary.end());
  return primary;
}

std::string ComScoreManager::legalizeCityName(const std::string& name) {
  // The name is cut at its first comma: "New York, USA" becomes "New York". With no comma, or a
  // comma at position 0, the whole name is kept.
  const auto comma = name.find(',');
  if (comma == std::string::npos || comma == 0) return name;
  return name.substr(0, comma);
}

// --- Hidden events -------------------------------------------------------------------------------

void ComScoreManager::sendHiddenEvent(const std::string& label, const std::string& value) {
  // A hidden event carries exactly one label here.
  measurement::Client::sharedInstance().hiddenWithLabels({{label, value}});
}

void ComScoreManager::registerEvent(MeasuredEvent event) {
  const auto* row = rowFor(kEvents, &EventRow::event, event);
  // An event with no row in kEvents sends nothing.
  if (!row) return;
  sendHiddenEvent(row->label, row->value);
}

void ComScoreManager::registerClickForSearchTerm(const std::string& term, const std::string& value,
                                                 std::uint32_t numberOfArtistResults,
                                                 std::uint32_t numberOfVideoResults) {
  // All four labels go into one hidden event. The term and value are cleaned.
  measurement::Client::sharedInstance().hiddenWithLabels(labelsOf({
      {"ns_search_term", legalizeLabelValue(term)},
      {"search_value", legalizeLabelValue(value)},
      {"search_num_artist", numberOfArtistResults > 10 ? "10+" : std::to_string(numberOfArtistResults)},
      {"search_num_video", numberOfVideoResults > 20 ? "20+" : std::to_string(numberOfVideoResults)},
  }));
}

void ComScoreManager::registerSearchFailureForSearchTerm(const std::string& term) {
  sendHiddenEvent("search_failure", legalizeLabelValue(term));
}

// A linear search on the (section, row) pair. The device family then chooses the column.
void ComScoreManager::registerLeftNavEventForIndexPath(int section, int row) {
  const auto it = std::find_if(kLeftNavRows.begin(), kLeftNavRows.end(),
                               [&](const LeftNavRow& r) { return r.section == section && r.row == row; });
  if (it == kLeftNavRows.end()) return;
  const auto event = DeviceDetection::isPhoneFamily() ? it->phone : it->tablet;
  if (event) registerEvent(*event);
}

void ComScoreManager::registerExploreCarouselEvent(std::uint32_t index) {
  // The index is sent as given: 3 becomes "carousel3".
  sendHiddenEvent("explore_page_events", fmt::format("carousel{}", index));
}

void ComScoreManager::registerMusicMapCityName(const std::string& cityName) {
  // The city is cut at its comma first and then cleaned: "New York, USA" becomes "new_york".
  sendHiddenEvent("music_map_events", legalizeLabelValue(legalizeCityName(cityName)));
}

void ComScoreManager::registerBrowseVideosGenre(const std::string& genre) {
  // The genre is cleaned: "Hip-Hop" becomes "hip_hop".
  sendHiddenEvent("browse_videos_events", legalizeLabelValue(genre));
}

void ComScoreManager::registerBrowseArtistsGenre(const std::string& genre) {
  // The artist genre is cleaned like the video genre but sent under its own label.
  sendHiddenEvent("browse_artists_events", legalizeLabelValue(genre));
}

void ComScoreManager::registerBrowseShows(const std::string& showName) {
  // The show name is cleaned the same way.
  sendHiddenEvent("browse_shows_events", legalizeLabelValue(showName));
}

void ComScoreManager::registerVideoFailureCarouselForISRC(const std::string& isrc) {
  // The ISRC follows "|" uncleaned. An empty ISRC sends nothing.
  if (!isrc.empty()) sendHiddenEvent("ns_st_er", "carousel_video|" + isrc);
}

void ComScoreManager::registerVideoFailureNoRenditionsForISRC(const std::string& isrc) {
  // Sent like the carousel failure, with the prefix "zero_renditions".
  if (!isrc.empty()) sendHiddenEvent("ns_st_er", "zero_renditions|" + isrc);
}

void ComScoreManager::registerVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode) {
  // Example: status 404 and ISRC "AB1" give "rendition_req_404|AB1".
  if (!isrc.empty()) sendHiddenEvent("ns_st_er", fmt::format("rendition_req_{}|{}", statusCode, isrc));
}

void ComScoreManager::registerVideoFailureExtendedInfoRequestForISRC(const std::string& isrc, std::int64_t statusCode) {
  // Sent like the renditions failure, with the prefix "ext_req_".
  if (!isrc.empty()) sendHiddenEvent("ns_st_er", fmt::format("ext_req_{}|{}", statusCode, isrc));
}

// --- Sign-in funnel ------------------------------------------------------------------------------

void ComScoreManager::registerSignInPageView(SignInPage page) {
  // A sign-in page with no row sends nothing.
  const auto* row = rowFor(kSignInPages, &SignInPageRow::page, page);
  if (!row) return;
  const char* status = "logged_out";
  // Only the success page reads the stored login type. For it to show "email_logged_in", the
  // success step, which stores EmailSignup, has to run before this view.
  if (page == SignInPage::EmailSignupSuccess) status = funnelCountsAsEmail() ? "email_logged_in" : "fb_logged_in";
  // Every sign-in page view also carries "user_status_events" = "initiate_login", and its "name"
  // becomes the persistent name.
  sendPageView(labelsOf({{"name", row->name},
                         {"category", "home"},
                         {"sub_section", "user"},
                         {"content_type", row->contentType},
                         {"user_status", status},
                         {"user_status_events", "initiate_login"}}));
}

void ComScoreManager::registerSignInStep(SignInStep step) {
  auto& client = measurement::Client::sharedInstance();
  // The stored type is read before LoggedOff overwrites it. In the other order the event would be
  // judged by LoggedOff rather than by the session that is ending.
  if (step == SignInStep::LogoffSuccess) {
    client.hiddenWithLabels(
        {{"user_status_events", funnelCountsAsEmail() ? "email_logoff_success" : "fb_logoff_success"}});
    storeLoginType(LoginType::LoggedOff);
    return;
  }
  const auto* row = rowFor(kSignInSteps, &SignInStepRow::step, step);
  if (!row) return;
  // The event goes out before the new login type is stored, so a later page view or logoff sees
  // the new type.
  client.hiddenWithLabels({{"user_status_events", row->statusEvent}, {"user_status", row->status}});
  if (row->stores) storeLoginType(*row->stores);
}

// --- Streaming measurement -------------------------------------------------------------------------

std::shared_ptr<measurement::StreamSense> ComScoreManager::ensureStreamSense() {
  // Created on first use and shared by on-demand and TV streaming. Its pixel URL adds "c1=19"
  // before the customer id.
  if (!streamSense_) {
    streamSense_ = measurement::StreamSense::create();
    streamSense_->setPixelURL(pixelURL("c1=19&c2="));
    streamSense_->setSelfReportedMode();
  }
  return streamSense_;
}

namespace {

// The player's position in milliseconds; 0 while it is not a number.
double positionOf(const media::MoviePlayerController& player) {
  // Non-numeric positions count as 0. Seconds become milliseconds: 12.5 becomes 12500.
  const double seconds = player.currentPlaybackTime();
  return std::isnan(seconds) ? 0 : seconds * 1000;
}

}  // namespace

ComScoreManager::Labels ComScoreManager::onDemandLabels(const media::MoviePlayerController& player, const Video& video,
                                                        const OptionalText& playlist) const {
  // Without a view the size is 0 by 0, so "ns_st_cs" reads "0x0".
  const auto view = player.view();
  const auto size = view ? view->bounds().size : ui::Size{};
  OptionalText contentPath;
  // Only the path of the content URL is sent. When the URL does not parse, "ns_st_cu" is left out.
  if (const auto url = ns::URL::parse(player.contentURL())) contentPath = url->path();
  // Entries without an ISRC, artist or title are dropped by labelsOf. An absent or empty playlist
  // becomes "no_playlist".
  const auto labels = labelsOf({
      {"c2", customerId()},
      {"c1", "19"},
      {"video_id", video.isrc()},
      {"ns_st_ci", video.isrc()},
      {"video_content_type", "default"},
      {"video_playback_location", playbackLocation()},
      {"player_ver", "iOS"},
      {"name", watchName(video.artist(), video.title(), video.isrc())},
      {"video_artist", cleaned(video.artist())},
      {"ns_st_pl", playlist && !playlist->empty() ? *playlist : "no_playlist"},
      {"ns_st_ep", cleaned(video.title())},
      {"ns_st_ty", "vod"},
      {"ns_st_cs", fmt::format("{:.0f}x{:.0f}", size.width, size.height)},
      {"ns_st_mp", "iOS"},
      {"ns_st_cl", milliseconds(video.duration())},
      {"ns_st_cu", contentPath},
      {"ns_st_vo", volumeLabel()},
      {"ns_st_mv", "1.0"},
  });
  return measurement::mergedLabels(labels, customLabels_);
}

void ComScoreManager::registerStreamSensePlay(const std::shared_ptr<const media::MoviePlayerController>& player,
                                              const std::shared_ptr<const Video>& video, const OptionalText& playlist) {
  // Play is the only on-demand report that creates the session.
  if (!player || !video) return;
  const auto stream = ensureStreamSense();
  const auto labels = onDemandLabels(*player, *video, playlist);
  stream->setLabels(labels);
  const double position = positionOf(*player);
  // "ns_st_pt" holds the rounded position, and the notify position is saturated into 64 bits:
  // 12500.4 ms becomes "12500".
  stream->setLabel("ns_st_pt", fmt::format("{:.0f}", position));
  stream->notify("play", ns::saturatedInteger<std::int64_t>(position), labels);
}

void ComScoreManager::registerStreamSensePause(const std::shared_ptr<const media::MoviePlayerController>& player,
                                               const std::shared_ptr<const Video>& video,
                                               const OptionalText& playlist) {
  // A pause with no session does nothing and does not create one.
  if (!streamSense_ || !player || !video) return;
  const auto labels = onDemandLabels(*player, *video, playlist);
  streamSense_->setLabels(labels);
  streamSense_->notify("pause", ns::saturatedInteger<std::int64_t>(positionOf(*player)), labels);
}

void ComScoreManager::registerStreamSenseEnd(const std::shared_ptr<const media::MoviePlayerController>& player,
                                             const std::shared_ptr<const Video>& video, const OptionalText& playlist) {
  // Without a session there is nothing to end.
  if (!streamSense_) return;
  if (player && video) {
    const auto labels = onDemandLabels(*player, *video, playlist);
    streamSense_->setLabels(labels);
    ns::logf("_streamSense = StreamSense #{}", streamSense_->serial());
    // The "end" notice goes out only with both player and video.
    streamSense_->notify("end", ns::saturatedInteger<std::int64_t>(positionOf(*player)), labels);
  }
  // The session is torn down even without player and video, so the next play starts a new one.
  streamSense_->disengage();
  streamSense_.reset();
}

namespace {

std::string newStreamId() {
  // The id is the current time in milliseconds since the epoch, as a decimal string.
  const auto now = ns::Clock::current().now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

void ComScoreManager::resetTVSession(const std::shared_ptr<const TVStreamReadings>&, const OptionalText& playlist) {
  // Every reset gets a new stream id.
  zarnTVStreamId_ = newStreamId();
  // An existing session, on-demand or TV, is kept, and its playlist labels stay unchanged.
  if (streamSense_) return;
  // Only a new session gets playlist labels. An absent playlist leaves only the persistent labels.
  ensureStreamSense()->setPlaylistLabels(measurement::mergedLabels(labelsOf({{"ns_st_pl", playlist}}), customLabels_));
}

ComScoreManager::Labels ComScoreManager::tvStreamLabels() const {
  // Stream-level labels for the TV channel, with "ns_st_po" fixed at "0", merged with the
  // persistent ones.
  return measurement::mergedLabels(labelsOf({
                                       {"c2", customerId()},
                                       {"c1", "19"},
                                       {"video_content_type", "default"},
                                       {"player_ver", "iOS"},
                                       {"ns_st_mp", "iOS"},
                                       {"ns_st_vo", volumeLabel()},
                                       {"ns_st_mv", "1.0"},
                                       {"ns_st_po", "0"},
                                   }),
                                   customLabels_);
}

ComScoreManager::Labels ComScoreManager::tvClipLabels(const TVStreamReadings& player, const Video& video,
                                                      const std::string& playlist, const std::string& program) {
  // A clip reported before any reset still gets a stream id.
  if (zarnTVStreamId_.empty()) zarnTVStreamId_ = newStreamId();
  // Unlike the on-demand labels, a missing artist or title is sent as "-" instead of being left
  // out. The clip numbers come from the TV player's readings.
  return measurement::mergedLabels(
      labelsOf({
          {"ns_st_cn", std::to_string(player.clipNum())},
          {"za_st_prcn", std::to_string(player.programClipNum())},
          {"video_id", video.isrc()},
          {"ns_st_ci", video.isrc()},
          {"video_content_type", "default"},
          {"video_playback_location", playbackLocation()},
          {"player_ver", "iOS"},
          {"name", watchName(video.artist(), video.title(), video.isrc())},
          {"video_artist", cleaned(video.artist()).value_or("-")},
          {"ns_st_ep", cleaned(video.title()).value_or("-")},
          {"ns_st_ty", "zarntv"},
          {"ns_st_cs", fmt::format("{:.0f}x{:.0f}", player.videoWidth(), player.videoHeight())},
          {"ns_st_cl", milliseconds(video.duration())},
          {"ns_st_id", zarnTVStreamId_},
          {"ns_st_pr", program},
          {"za_st_prpl", playlist},
          {"za_st_prel", "3600000"},
          {"ns_st_li", "1"},
      }),
      customLabels_);
}

void ComScoreManager::registerTVClip(const char* event, const std::shared_ptr<const TVStreamReadings>& player,
                                     const std::shared_ptr<const Video>& video, const OptionalText& playlist,
                                     const OptionalText& program) {
  // A TV play or buffer creates the session when none exists.
  const auto stream = ensureStreamSense();
  stream->setLabels(tvStreamLabels());
  // Callers have already checked that the player, video, playlist and program are all present.
  stream->setClipLabels(tvClipLabels(*player, *video, *playlist, *program));
  if (std::string_view(event) == "buffer") ns::logf("buffering___streamSense = StreamSense #{}", stream->serial());
  // TV notices always give position 0.
  stream->notify(event, 0);
}

void ComScoreManager::registerStreamSensePlayTV(const std::shared_ptr<const TVStreamReadings>& player,
                                                const std::shared_ptr<const Video>& video, const OptionalText& playlist,
                                                const OptionalText& program) {
  // If any of the four is missing, nothing is logged or sent.
  if (!player || !video || !playlist || !program) return;
  ns::logf("registerStreamSensePlayTV player=ZarnTVPlayer video={}, playlist={} program={} postion={}",
           video->isrc().value_or(""), *playlist, *program, player->currentPosition());
  // Sends the "play" notice for the clip.
  registerTVClip("play", player, video, playlist, program);
}

void ComScoreManager::registerStreamSenseBufferTV(const std::shared_ptr<const TVStreamReadings>& player,
                                                  const std::shared_ptr<const Video>& video,
                                                  const OptionalText& playlist, const OptionalText& program) {
  // Same checks as the TV play.
  if (!player || !video || !playlist || !program) return;
  ns::logf("registerStreamSenseBufferTV player=ZarnTVPlayer video={}, playlist={} program={} position = {}",
           video->isrc().value_or(""), *playlist, *program, player->currentPosition());
  // Sends the "buffer" notice, which also writes the session's serial to the log.
  registerTVClip("buffer", player, video, playlist, program);
}

void ComScoreManager::registerStreamSenseEndTV(const std::shared_ptr<const TVStreamReadings>& player,
                                               const std::shared_ptr<const Video>& video, const OptionalText& playlist,
                                               const OptionalText& program, bool isSessionEnd) {
  // If any of the four is missing, nothing is logged or sent.
  if (!player || !video || !playlist || !program) return;
  ns::logf("registerStreamSenseEndTV player=ZarnTVPlayer video={}, playlist={} program={} position={}",
           video->isrc().value_or(""), *playlist, *program, player->currentPosition());
  // The log line is written first. Without a session, no "end" is sent and none is created.
  if (!streamSense_) return;
  auto streamLabels = tvStreamLabels();
  auto clipLabels = tvClipLabels(*player, *video, *playlist, *program);
  // At the end of a session "ns_st_pe" = "1" is added to both the stream and the clip labels.
  if (isSessionEnd) {
    measurement::setLabel(streamLabels, "ns_st_pe", "1");
    measurement::setLabel(clipLabels, "ns_st_pe", "1");
  }
  streamSense_->setLabels(streamLabels);
  streamSense_->setClipLabels(clipLabels);
  // The session is left running; only stopTVSession or an on-demand end disengages it.
  streamSense_->notify("end", 0);
}

void ComScoreManager::stopTVSession() {
  // Calling it again after the session is gone does nothing.
  if (!streamSense_) return;
  streamSense_->disengage();
  streamSense_.reset();
}
