#pragma once
// The one analytics facade through which every part of the application reports what the user sees
// and does. Every report is fire and forget: it returns nothing and reports no failure.
//
// Behind it each report fans out to:
// - the session and event usage client (usage::SessionAnalytics): named events with parameters,
//   optionally timed, and ends of timed events;
// - the page and event tracker (usage::PageTracker): category, action, label and value;
// - the video-event tracker: one TSInstantiation per player (rerorovara());
// - the two play beacons of the web API (ZarnApiWrapper) when playback starts;
// - audience and streaming measurement (ComScoreManager), once it has started at launch: page
//   views, hidden events, the sign-in funnel and the streams of both players.
//
// Every event and every end of a timed event carries the standard parameters, each added only when
// the caller's parameters do not hold that key: "country_code" (the session's), "device_model"
// (devicePlatformString()), "device_os_version" (the system version) and "isLoggedIn" (a boolean).
// The page tracker reads "action" (else the event name), "label" (else none) and "value" (its
// integer value, else -1) from the parameters. Entries a report cannot fill (a video without an
// ISRC, a playlist without an owner name) are left out, and a missing half of a "a|b" label joins
// as "".
//
// Callable from any thread (the music-library matcher reports from its queue): a report made
// elsewhere is handed to the main loop, where all the work runs.
//
// The shell and the subsystems above it call the facade directly. The core sits below it and
// reports through its CoreAnalytics interface, which installAnalyticsManager() points here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Classes/analytics/MeasurementEvents.h"
#include "Classes/analytics/TSInstantiation.h"
#include "platform/foundation/Value.h"

class ComScoreManager;
class Playlist;
class TVStreamReadings;
class Video;
class ZarnTVShow;
namespace media {
class MoviePlayerController;
}

class AnalyticsManager {
public:
  static AnalyticsManager& defaultManager();

  // The device's model name ("iPad 2 CDMA Sprint") for its hardware identifier ("iPad2,4"); an
  // identifier the table does not know comes back as it is.
  static std::string devicePlatformString();
  static std::string devicePlatformStringFor(const std::string& machine);

  // --- Generic events -------------------------------------------------------------------------
  // Each logs "Logging event <name> with <n> parameters" (n counts the caller's parameters).
  void logEvent(const std::string& eventName, bool timed = false);
  void logEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value,
                bool timed = false);
  void logEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value,
                const std::string& param2Key, const std::string& param2Value, bool timed = false);
  // `parameters` is an object (null for none); values are strings unless the caller passes numbers.
  void logEventWithParameters(const std::string& eventName, const ns::Value& parameters, bool timed = false);

  // A press of the control `name`: the event "<name>_press".
  void logClick(const std::string& name);
  void logClick(const std::string& name, const std::string& param1Key, const std::string& param1Value);
  void logClick(const std::string& name, const std::string& param1Key, const std::string& param1Value,
                const std::string& param2Key, const std::string& param2Value);
  void logClickWithParameters(const std::string& name, const ns::Value& parameters);
  // A screen opened: "<screen>_open", then "screen_open" with {"screen": <screen>}.
  void logOpen(const std::string& screenName);

  // Ends a timed event (the session client only; a name never begun is handed on all the same).
  // Logs "Ending timed event <name>".
  void endTimedEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value);
  void endTimedEventWithParameters(const std::string& eventName, const ns::Value& parameters);

  // --- Playback and commerce ------------------------------------------------------------------
  // A player was created: the previous player's queued tracker events go out, then a new
  // instantiation announces this player.
  void videoPlaybackInitiated();
  // The content became playable: the timed "watch_video", tracker events 102 ("0") and 103 (the
  // duration), and the two play beacons.
  void videoPlaybackStarted(const std::shared_ptr<const Video>& video, int continuousPlayIndex, int playlistIndex,
                            bool isAirPlayActive);
  // The player's progress report: tracker event 102 with the elapsed whole seconds.
  void beaconPlaybackDuration(const std::shared_ptr<const Video>& video, int duration);
  void pauseVideo(const std::shared_ptr<const Video>& video);
  void resumeVideoAfterPause(const std::shared_ptr<const Video>& video);
  // Tracker event 300, the tracker queue sent now, then "click_buylink".
  void buyLinkPressed(const std::shared_ptr<const Video>& video, const std::string& vendor);
  // The renditions of the video with this ISRC could not be had: "playback_error".
  void playbackError(const std::string& isrc);
  // Tracker event 154 and the playlist's timed watch event.
  void playlistPlaybackInitiated(const std::shared_ptr<const Playlist>& playlist);
  // Tracker event 120, the end of "watch_video" and (with a playlist) of its watch event, then the
  // tracker queue sent.
  void videoPlaybackTerminated(const std::shared_ptr<const Video>& video,
                               const std::shared_ptr<const Playlist>& playlist);
  // The home carousel's item at `index` (1-based) was tapped: "click_carousel".
  void carouselItemClickedAtIndex(int index, const std::string& actionURL);

  // Sends the current player's queued tracker events now, when there are any.
  void flushData();
  // The application is ending: the page tracker stops, then flushData.
  void applicationWillTerminate();

  // Where the next video is started from ("Search", "PushNotification", ...): the referrer of every
  // later "watch_video" until another is set ("n/a" while none is). Never cleared.
  void setWatchBreadcrumbSource(const std::string& source);
  std::optional<std::string> watchBreadcrumbSource() const;

  // The user identifier of the play-start beacon: from system 6.0 the lower-case MD5 digest of the
  // identifier for the vendor, before that the session's per-install identifier.
  std::string currentUserID() const;
  // The tracker instantiation of the player created last; none before the first. Main thread.
  std::shared_ptr<TSInstantiation> rerorovara() const { return rerorovara_; }

  // --- Audience measurement: start and persistent labels --------------------------------------
  // Measurement starts at most once per process, at launch, with the connection of that moment
  // ("3G" on mobile data, "wifi" on Wi-Fi) and the application's name. Until it has started, every
  // measurement report below does nothing.
  void startComScoreWithConnectionType3G(const std::string& appName);
  void startComScoreWithConnectionTypeWiFi(const std::string& appName);
  // The measurement wrapper; none until measurement has started. Main thread.
  std::shared_ptr<ComScoreManager> comScoreManager() const { return comScoreManager_; }
  // The signed-in state ("user_status"). The session sends true after every stored session and
  // never sends false.
  void logUserIsLoggedIn(bool loggedIn);
  // The user id ("user_id"), right after logUserIsLoggedIn; none is ignored.
  void logUserID(const std::optional<std::string>& userID);
  // The connection changed: "connect_type" becomes "3G" or "wifi".
  void logConnectionChange3G();
  void logConnectionChangeWiFi();

  // --- Audience measurement: page views ------------------------------------------------------------
  void logOpenExplore() { logPageView(zarn::MeasuredPage::Explore); }
  void logOpenVideos() { logPageView(zarn::MeasuredPage::Videos); }
  void logOpenArtists() { logPageView(zarn::MeasuredPage::Artists); }
  void logOpenShows() { logPageView(zarn::MeasuredPage::Shows); }
  void logOpenMusicMap() { logPageView(zarn::MeasuredPage::MusicMap); }
  void logOpenFriends() { logPageView(zarn::MeasuredPage::Friends); }
  void logOpenMatches() { logPageView(zarn::MeasuredPage::Matches); }
  void logOpenInfo() { logPageView(zarn::MeasuredPage::Info); }
  void logOpenPlaylist() { logPageView(zarn::MeasuredPage::Playlist); }
  void logOpenSearch() { logPageView(zarn::MeasuredPage::Search); }
  // Nothing for no name.
  void logOpenArtist(const std::optional<std::string>& artistName);
  void logOpenShow(const std::optional<std::string>& showName);
  // The watch page of a video whose content starts; nothing without its artist, title and ISRC.
  void logOpenWatch(const std::shared_ptr<const Video>& video);

  // --- Audience measurement: hidden events ---------------------------------------------------------
  // Search. The result click and the failure need their texts.
  void logSearchResultClickForSearchTerm(const std::optional<std::string>& term,
                                         const std::optional<std::string>& value, std::uint32_t numberOfArtistResults,
                                         std::uint32_t numberOfVideoResults);
  void logSearchFailureForSearchTerm(const std::optional<std::string>& term);
  void logSearchCancel() { logMeasuredEvent(zarn::MeasuredEvent::SearchCancel); }
  void logSearchShowAllVideos() { logMeasuredEvent(zarn::MeasuredEvent::SearchShowAllVideos); }
  void logSearchShowAllArtists() { logMeasuredEvent(zarn::MeasuredEvent::SearchShowAllArtists); }
  void logSearchAddToPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::SearchAddToPlaylist); }
  void logSearchSuggestion() { logMeasuredEvent(zarn::MeasuredEvent::SearchSuggestion); }
  // The side menu was opened / closed, and an entry was chosen (section 0 with the entry, or the
  // tablet's row, as the row; the rows named depend on the device family).
  void logLeftNavExpand() { logMeasuredEvent(zarn::MeasuredEvent::LeftNavExpand); }
  void logLeftNavCollapse() { logMeasuredEvent(zarn::MeasuredEvent::LeftNavCollapse); }
  void logLeftNavForIndexPath(int section, int row);
  // Settings.
  void logSettingFacebookLoginOff() { logMeasuredEvent(zarn::MeasuredEvent::FacebookLoginOff); }
  void logSettingShowFacebookIsOn(bool on) {
    logMeasuredEvent(on ? zarn::MeasuredEvent::ShowOnFacebookOn : zarn::MeasuredEvent::ShowOnFacebookOff);
  }
  void logSettingMusicMatchIsOn(bool on) {
    logMeasuredEvent(on ? zarn::MeasuredEvent::MusicMatchOn : zarn::MeasuredEvent::MusicMatchOff);
  }
  // Friends.
  void logFriendsFacebookLogin() { logMeasuredEvent(zarn::MeasuredEvent::FriendsFacebookLogin); }
  void logFriendsSelectFriend() { logMeasuredEvent(zarn::MeasuredEvent::FriendsSelectFriend); }
  void logFriendsSearchFriends() { logMeasuredEvent(zarn::MeasuredEvent::FriendsSearchFriends); }
  void logFriendsPlaylistSelected() { logMeasuredEvent(zarn::MeasuredEvent::FriendsPlaylistSelected); }
  void logFriendsSavePlaylist() { logMeasuredEvent(zarn::MeasuredEvent::FriendsSavePlaylist); }
  void logFriendsTweetPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::FriendsTweetPlaylist); }
  void logFriendsPostPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::FriendsPostPlaylist); }
  void logFriendsInvite() { logMeasuredEvent(zarn::MeasuredEvent::FriendsInvite); }
  // Home (the carousel page touched, 1-based), playlists, music map, matches and shows.
  void logExploreCarouselEvent(std::uint32_t index);
  void logPlaylistUserPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::PlaylistPageUserPlaylist); }
  void logPlaylistSocialPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::PlaylistPageSocialPlaylist); }
  void logPlaylistEdit() { logMeasuredEvent(zarn::MeasuredEvent::PlaylistPageEdit); }
  void logPlaylistDelete() { logMeasuredEvent(zarn::MeasuredEvent::PlaylistPageDelete); }
  void logMusicMapCitySelect() { logMeasuredEvent(zarn::MeasuredEvent::MusicMapCitySelect); }
  void logMusicMapCityName(const std::optional<std::string>& cityName);
  void logMusicMapCityInfo() { logMeasuredEvent(zarn::MeasuredEvent::MusicMapCityInfo); }
  void logMusicMapVideoSelect() { logMeasuredEvent(zarn::MeasuredEvent::MusicMapVideoSelect); }
  void logMatchArtistSelect() { logMeasuredEvent(zarn::MeasuredEvent::MatchPageArtistSelect); }
  void logShowSelectVideo() { logMeasuredEvent(zarn::MeasuredEvent::ShowPageSelectVideo); }
  // Browsing; the genre and show forms need their names.
  void logBrowseVideosMostViewedToday() { logMeasuredEvent(zarn::MeasuredEvent::BrowseVideosMostViewedToday); }
  void logBrowseVideosMostLikedToday() { logMeasuredEvent(zarn::MeasuredEvent::BrowseVideosMostLikedToday); }
  void logBrowseVideosSurpriseMe() { logMeasuredEvent(zarn::MeasuredEvent::BrowseVideosSurpriseMe); }
  void logBrowseVideosAllGenres() { logMeasuredEvent(zarn::MeasuredEvent::BrowseVideosAllGenres); }
  void logBrowseVideosGenre(const std::optional<std::string>& genre);
  void logBrowseArtistsMostViewedToday() { logMeasuredEvent(zarn::MeasuredEvent::BrowseArtistsMostViewedToday); }
  void logBrowseArtistsMostLikedToday() { logMeasuredEvent(zarn::MeasuredEvent::BrowseArtistsMostLikedToday); }
  void logBrowseArtistsAllGenres() { logMeasuredEvent(zarn::MeasuredEvent::BrowseArtistsAllGenres); }
  void logBrowseArtistsGenre(const std::optional<std::string>& genre);
  void logBrowseShows(const std::optional<std::string>& showName);
  // The artist page.
  void logArtistPlayVideo() { logMeasuredEvent(zarn::MeasuredEvent::ArtistPagePlayVideo); }
  void logArtistNewPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::ArtistPageNewPlaylist); }
  void logArtistSocialPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::ArtistPageSocialPlaylist); }
  void logArtistUserPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::ArtistPageUserPlaylist); }
  // The watch page (the player, its controls, its stream picker and the share options), and every
  // dismissal of the player.
  void logWatchInfo() { logMeasuredEvent(zarn::MeasuredEvent::WatchPageInfo); }
  void logWatchShare() { logMeasuredEvent(zarn::MeasuredEvent::WatchPageShare); }
  void logWatchShareFacebook() { logMeasuredEvent(zarn::MeasuredEvent::WatchPageShareFacebook); }
  void logWatchShareTwitter() { logMeasuredEvent(zarn::MeasuredEvent::WatchPageShareTwitter); }
  void logWatchBuy() { logMeasuredEvent(zarn::MeasuredEvent::WatchPageBuy); }
  void logWatchAddToPlaylist() { logMeasuredEvent(zarn::MeasuredEvent::WatchPageAddToPlaylist); }
  void logWatchDone() { logMeasuredEvent(zarn::MeasuredEvent::WatchPageDone); }
  void logWatchAirplay() { logMeasuredEvent(zarn::MeasuredEvent::WatchPageAirplay); }
  void logWatchPlaylistUp() { logMeasuredEvent(zarn::MeasuredEvent::WatchPagePlaylistUp); }
  void logWatchPlaylistDown() { logMeasuredEvent(zarn::MeasuredEvent::WatchPagePlaylistDown); }
  void logVideoLoadingBack() { logMeasuredEvent(zarn::MeasuredEvent::VideoLoadingBack); }

  // Playback failures: each writes its log line ("***Video Failure (...): <isrc>"), then sends its
  // hidden event unless the ISRC is empty. Callable from any thread.
  void logVideoFailureCarouselForISRC(const std::string& isrc);
  void logVideoFailureNoRenditionsForISRC(const std::string& isrc);
  void logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode);
  void logVideoFailureExtendedInfoRequestForISRC(const std::string& isrc, std::int64_t statusCode);

  // --- Audience measurement: the sign-in funnel ------------------------------------------------------
  // Page views of the sign-in screens.
  void logEmailSignupView() { logSignInPage(zarn::SignInPage::EmailSignup); }
  void logEmailSignupFormView() { logSignInPage(zarn::SignInPage::EmailSignupForm); }
  void logLoginView() { logSignInPage(zarn::SignInPage::Login); }
  void logEmailSignupSuccessView() { logSignInPage(zarn::SignInPage::EmailSignupSuccess); }
  // Its steps; the successes and the sign-out store the login type ("LoginTypeKey").
  void logInitiateLogin() { logSignInStep(zarn::SignInStep::InitiateLogin); }
  void logInitiateSignup() { logSignInStep(zarn::SignInStep::InitiateSignup); }
  void logInitiateFbSignup() { logSignInStep(zarn::SignInStep::InitiateFbSignup); }
  void logInitiateEmailSignup() { logSignInStep(zarn::SignInStep::InitiateEmailSignup); }
  void logFbLoginSuccess() { logSignInStep(zarn::SignInStep::FbLoginSuccess); }
  void logEmailLoginSuccess() { logSignInStep(zarn::SignInStep::EmailLoginSuccess); }
  void logFbSignupSuccess() { logSignInStep(zarn::SignInStep::FbSignupSuccess); }
  void logEmailSignupSuccess() { logSignInStep(zarn::SignInStep::EmailSignupSuccess); }
  void logFbLinkSuccess() { logSignInStep(zarn::SignInStep::FbLinkSuccess); }
  void logFbUnlinkSuccess() { logSignInStep(zarn::SignInStep::FbUnlinkSuccess); }
  void logLogoffSuccess() { logSignInStep(zarn::SignInStep::LogoffSuccess); }

  // --- Streaming measurement -------------------------------------------------------------------------
  // The on-demand player's play, pause and end of `video`, at the player's position, with the title
  // of its playlist (none without one). Nothing without player and video.
  void logPlay(const std::shared_ptr<media::MoviePlayerController>& player, const std::shared_ptr<const Video>& video,
               const std::optional<std::string>& playlistTitle);
  void logPause(const std::shared_ptr<media::MoviePlayerController>& player, const std::shared_ptr<const Video>& video,
                const std::optional<std::string>& playlistTitle);
  void logEnd(const std::shared_ptr<media::MoviePlayerController>& player, const std::shared_ptr<const Video>& video,
              const std::optional<std::string>& playlistTitle);
  // The TV channel. Every report passes the coordinator's current show; with none, nothing is sent.
  // A run starts (the TV player passes the current show, whose start date names the run's playlist),
  // clips play, buffer and end, and the run stops.
  void resetTVSession(const std::shared_ptr<const TVStreamReadings>& player,
                      const std::shared_ptr<const ZarnTVShow>& currentShow);
  void logPlayTV(const std::shared_ptr<const TVStreamReadings>& player, const std::shared_ptr<const Video>& video,
                 const std::shared_ptr<const ZarnTVShow>& show);
  void logBufferTV(const std::shared_ptr<const TVStreamReadings>& player, const std::shared_ptr<const Video>& video,
                   const std::shared_ptr<const ZarnTVShow>& show);
  void logEndTV(const std::shared_ptr<const TVStreamReadings>& player, const std::shared_ptr<const Video>& video,
                const std::shared_ptr<const ZarnTVShow>& show, bool isSessionEnd);
  void stopTVSession();
  // The show's start date as "MM/dd/yyyy" in the device's time zone; none without a show or date.
  static std::optional<std::string> playlistTitleFromTVShow(const std::shared_ptr<const ZarnTVShow>& show);

private:
  void startMeasurement(const std::string& appName, const std::string& connection);
  // Runs `work` on the main loop with the wrapper, when measurement has started.
  static void withMeasurement(std::function<void(ComScoreManager&)> work);
  void logPageView(zarn::MeasuredPage page);
  void logMeasuredEvent(zarn::MeasuredEvent event);
  void logSignInPage(zarn::SignInPage page);
  void logSignInStep(zarn::SignInStep step);
  void sendEvent(const std::string& eventName, const ns::Value& parameters, bool timed);
  void sendEndTimedEvent(const std::string& eventName, const ns::Value& parameters);
  void addTrackerEvent(int eventId, const std::string& contentID, const std::string& eventValue);
  void sendPlayBeacons(const std::string& isrc);

  std::shared_ptr<TSInstantiation> rerorovara_;
  std::optional<std::string> watchBreadcrumbSource_;
  std::shared_ptr<ComScoreManager> comScoreManager_;
};

namespace zarn {

// Makes the facade the one the core reports to (the application delegate, at launch).
void installAnalyticsManager();

}  // namespace zarn
