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
// - audience and streaming measurement, which is not built yet: the reports meant for it are
//   accepted and have no effect, as they have before measurement starts.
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
#include <memory>
#include <optional>
#include <string>

#include "Classes/analytics/TSInstantiation.h"
#include "platform/foundation/Value.h"

class Playlist;
class Video;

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

  // --- Reports for audience measurement, not built yet (no effect until it is) ------------------
  // The signed-in state (its "user_status" label). The session sends true after every stored
  // session and never sends false.
  void logUserIsLoggedIn(bool loggedIn);
  // The user id (its "user_id" label when an id is given), right after logUserIsLoggedIn.
  void logUserID(const std::optional<std::string>& userID);
  // The side menu was opened / closed, and an entry was chosen (section 0 with the entry, or the
  // tablet's row, as the row).
  void logLeftNavExpand();
  void logLeftNavCollapse();
  void logLeftNavForIndexPath(int section, int row);

  // --- Audience measurement, not built yet ------------------------------------------------------
  // Started at most once per process at launch with the connection of that moment ("3G" on mobile
  // data, "wifi" on Wi-Fi) and the application's name; the facade keeps what it was started with.
  void startComScoreWithConnectionType3G(const std::string& appName);
  void startComScoreWithConnectionTypeWiFi(const std::string& appName);
  // The connection changed: the persistent connection label becomes "3G" or "wifi"; nothing when
  // measurement was never started.
  void logConnectionChange3G();
  void logConnectionChangeWiFi();
  struct MeasurementState {
    std::string appName;
    std::string startConnection;  // "3G" or "wifi"
    std::string connectionLabel;  // the latest connection type
  };
  // What audience measurement was started with; nothing while it was never started. Main thread.
  const std::optional<MeasurementState>& measurement() const { return measurement_; }
  // A renditions reply with no usable list: logs "***Video Failure (No Renditions): <isrc>".
  void logVideoFailureNoRenditionsForISRC(const std::string& isrc);
  // A failed renditions request: logs "***Video Failure (Rendition Req Failed): <isrc>".
  void logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode);

private:
  void startMeasurement(const std::string& appName, const std::string& connection);
  void sendEvent(const std::string& eventName, const ns::Value& parameters, bool timed);
  void sendEndTimedEvent(const std::string& eventName, const ns::Value& parameters);
  void addTrackerEvent(int eventId, const std::string& contentID, const std::string& eventValue);
  void sendPlayBeacons(const std::string& isrc);

  std::shared_ptr<TSInstantiation> rerorovara_;
  std::optional<std::string> watchBreadcrumbSource_;
  std::optional<MeasurementState> measurement_;
};

namespace zarn {

// Makes the facade the one the core reports to (the application delegate, at launch).
void installAnalyticsManager();

}  // namespace zarn
