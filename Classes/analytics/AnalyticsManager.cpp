/*
 * Turns the app's reports into analytics traffic: events with standard parameters for the session
 * analytics and page tracker, tracker events on the current `rerorovara_` instantiation, play
 * beacons through the API wrapper, and audience and stream measurement through a lazily started
 * ComScoreManager. Most public reports copy their arguments into a closure and hand it to onMain,
 * so the shared state (`rerorovara_`, `watchBreadcrumbSource_`, `comScoreManager_`) is changed
 * only on the main thread. Generic events flow logEvent, then logEventWithParameters, then
 * sendEvent. Measurement reports do nothing until one of the startComScore calls has created the
 * manager. installAnalyticsManager routes the core's CoreAnalytics reports into this facade.
 */
#include "Classes/analytics/AnalyticsManager.h"

#include <functional>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "Classes/analytics/ComScoreManager.h"
#include "Classes/api/CoreAnalytics.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/SystemVersion.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/output/AirPlayDetector.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Device.h"
#include "platform/vendor/usage/UsageAnalytics.h"

namespace {

// Tracker event ids.
constexpr int kTrackerPlaybackProgress = 102;
constexpr int kTrackerPlaybackDuration = 103;
constexpr int kTrackerPlaybackTerminated = 120;
constexpr int kTrackerPlaylistInitiated = 154;
constexpr int kTrackerBuyLink = 300;

// Runs a report's work on the main loop: at once when the report is made there, else posted. The
// facade is looked up when the work runs.
void onMain(std::function<void(AnalyticsManager&)> work) {
  // On the main thread the work runs before onMain returns, so its effects are visible to the next
  // line of the caller; from another thread it runs later, when the main loop takes it.
  if (ns::isMainThread()) {
    work(AnalyticsManager::defaultManager());
    return;
  }
  // The closure is moved into the posted block, so it owns everything the report captured.
  ns::dispatchMain([work = std::move(work)] { work(AnalyticsManager::defaultManager()); });
}

// Parameters in report order; an absent value leaves only its own entry out.
ns::Value parametersOf(std::initializer_list<std::pair<const char*, std::optional<ns::Value>>> entries) {
  // Example: {{"isrc", nullopt}, {"referrer", "n/a"}} gives an object holding only "referrer".
  ns::Value parameters = ns::Value::object();
  for (const auto& [key, value] : entries) {
    if (value) parameters[key] = *value;
  }
  return parameters;
}

std::optional<ns::Value> textOf(const std::optional<std::string>& text) {
  // An absent text becomes an absent entry, so parametersOf leaves the key out rather than sending
  // an empty value.
  if (!text) return std::nullopt;
  return ns::Value(*text);
}

std::string joinedLabel(const std::optional<std::string>& first, const std::optional<std::string>& second) {
  // An absent part leaves its side of the bar empty: title "Song" with no artist gives "Song|",
  // and neither gives "|".
  return fmt::format("{}|{}", first.value_or(""), second.value_or(""));
}

std::string playlistWatchEvent(std::int64_t playlistType) {
  // Type 0 and type 2 have their own names; any other value, 1 or negative included, falls to the
  // online name. The same mapping serves the start and the end of the timed playlist event, so the
  // two names match only when the playlist's type is unchanged in between.
  if (playlistType == 0) return "watch_zarn_playlist";
  if (playlistType == 2) return "watch_custom_playlist";
  return "watch_custom_playlist_online";
}

// The caller's parameters (an object, or nothing) with the standard ones it does not hold.
ns::Value withStandardParameters(const ns::Value& parameters) {
  // A null, array or other non-object is replaced by an empty object, so only object parameters
  // survive; the caller's value is copied, never changed.
  ns::Value completed = parameters.is_object() ? parameters : ns::Value::object();
  // makeValue runs only for a missing key, so a caller's value always wins and nothing is read for
  // it; playbackError passes its own "country_code", so the session is not asked again here.
  const auto addAbsent = [&completed](const char* key, auto&& makeValue) {
    if (!completed.contains(key)) completed[key] = makeValue();
  };
  addAbsent("country_code", [] { return ZMSession::sharedInstance().countryCode(); });
  addAbsent("device_model", [] { return AnalyticsManager::devicePlatformString(); });
  addAbsent("device_os_version", [] { return ui::Device::currentDevice().systemVersion(); });
  addAbsent("isLoggedIn", [] { return ZMSession::sharedInstance().isLoggedIntoZARN(); });
  return completed;
}

// Null or any non-object counts as zero parameters for the log line.
std::size_t parameterCount(const ns::Value& parameters) { return parameters.is_object() ? parameters.size() : 0; }

// The core's reports, handed to the facade.
class CoreReportsToFacade final : public CoreAnalytics {
public:
  // Each override forwards to the facade method of the same name; the facade does any hop to the
  // main thread.
  void logUserIsLoggedIn(bool loggedIn) override { AnalyticsManager::defaultManager().logUserIsLoggedIn(loggedIn); }
  void logUserID(const std::optional<std::string>& userID) override {
    AnalyticsManager::defaultManager().logUserID(userID);
  }
  void playbackError(const std::string& isrc) override { AnalyticsManager::defaultManager().playbackError(isrc); }
  void logEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value,
                bool timed) override {
    AnalyticsManager::defaultManager().logEvent(eventName, param1Key, param1Value, timed);
  }
  void endTimedEvent(const std::string& eventName, const std::string& param1Key,
                     const std::string& param1Value) override {
    AnalyticsManager::defaultManager().endTimedEvent(eventName, param1Key, param1Value);
  }
  void logVideoFailureNoRenditionsForISRC(const std::string& isrc) override {
    AnalyticsManager::defaultManager().logVideoFailureNoRenditionsForISRC(isrc);
  }
  void logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode) override {
    AnalyticsManager::defaultManager().logVideoFailureRenditionsRequestForISRC(isrc, statusCode);
  }
};

}  // namespace

// Every caller gets the one instance held by this function-local holder.
AnalyticsManager& AnalyticsManager::defaultManager() {
  static ns::SingletonHolder<AnalyticsManager> holder;
  return holder.get();
}

std::string AnalyticsManager::devicePlatformString() {
  return devicePlatformStringFor(ui::Device::currentDevice().machineModel());
}

std::string AnalyticsManager::devicePlatformStringFor(const std::string& machine) {
  // Keys are machine identifiers; lookup is exact, so "iPhone4,1" gives "iPhone 4S" while
  // "iphone4,1" matches nothing.
  static const std::map<std::string, std::string, std::less<>> kNames = {
      {"i386", "Simulator"},
      {"x86_64", "Simulator"},
      {"iPhone1,1", "iPhone 1G"},
      {"iPhone1,2", "iPhone 3G"},
      {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4"},
      {"iPhone3,2", "iPhone 4"},
      {"iPhone3,3", "iPhone 4"},
      {"iPhone4,1", "iPhone 4S"},
      {"iPod1,1", "iPod Touch 1G"},
      {"iPod2,1", "iPod Touch 2G"},
      {"iPod3,1", "iPod Touch 3G"},
      {"iPod4,1", "iPod Touch 4G"},
      {"iPad1,1", "iPad 1 WiFi"},
      {"iPad1,2", "iPad 1 3G"},
      {"iPad2,1", "iPad 2 WiFi"},
      {"iPad2,2", "iPad 2 GSM"},
      {"iPad2,3", "iPad 2 CDMA"},
      {"iPad2,4", "iPad 2 CDMA Sprint"},
      {"iPad3,1", "iPad 3 WiFi"},
      {"iPad3,2", "iPad 3 GSM"},
      {"iPad3,3", "iPad 3 CDMA"},
  };
  const auto it = kNames.find(machine);
  // An identifier not in the table is returned unchanged.
  return it == kNames.end() ? machine : it->second;
}

// --- Generic events ------------------------------------------------------------------------------

void AnalyticsManager::logEvent(const std::string& eventName, bool timed) {
  // nullptr becomes a null value, which sendEvent logs as zero parameters and
  // withStandardParameters replaces by an empty object.
  logEventWithParameters(eventName, nullptr, timed);
}

void AnalyticsManager::logEvent(const std::string& eventName, const std::string& param1Key,
                                const std::string& param1Value, bool timed) {
  // The braces build a one-key object; if the key is a standard one, such as "country_code", the
  // caller's value is the one sent.
  logEventWithParameters(eventName, {{param1Key, param1Value}}, timed);
}

void AnalyticsManager::logEvent(const std::string& eventName, const std::string& param1Key,
                                const std::string& param1Value, const std::string& param2Key,
                                const std::string& param2Value, bool timed) {
  logEventWithParameters(eventName, {{param1Key, param1Value}, {param2Key, param2Value}}, timed);
}

void AnalyticsManager::logEventWithParameters(const std::string& eventName, const ns::Value& parameters, bool timed) {
  // Event name and parameters are captured by value, so the caller's objects may be gone before
  // posted work runs.
  onMain([eventName, parameters, timed](AnalyticsManager& self) { self.sendEvent(eventName, parameters, timed); });
}

void AnalyticsManager::logClick(const std::string& name) { logClickWithParameters(name, nullptr); }

void AnalyticsManager::logClick(const std::string& name, const std::string& param1Key, const std::string& param1Value) {
  logClickWithParameters(name, {{param1Key, param1Value}});
}

void AnalyticsManager::logClick(const std::string& name, const std::string& param1Key, const std::string& param1Value,
                                const std::string& param2Key, const std::string& param2Value) {
  logClickWithParameters(name, {{param1Key, param1Value}, {param2Key, param2Value}});
}

void AnalyticsManager::logClickWithParameters(const std::string& name, const ns::Value& parameters) {
  // Example: logClick("play") sends "play_press", with the default timed flag.
  logEventWithParameters(name + "_press", parameters);
}

void AnalyticsManager::logOpen(const std::string& screenName) {
  // Both events go out in one main-thread run: logOpen("search") sends "search_open" with no
  // parameters of its own and "screen_open" with {"screen": "search"}.
  onMain([screenName](AnalyticsManager& self) {
    self.sendEvent(screenName + "_open", nullptr, false);
    self.sendEvent("screen_open", {{"screen", screenName}}, false);
  });
}

void AnalyticsManager::endTimedEvent(const std::string& eventName, const std::string& param1Key,
                                     const std::string& param1Value) {
  // The single pair becomes a one-key object before the hop.
  endTimedEventWithParameters(eventName, {{param1Key, param1Value}});
}

void AnalyticsManager::endTimedEventWithParameters(const std::string& eventName, const ns::Value& parameters) {
  // Parameters are copied into the closure for the same reason as in logEventWithParameters.
  onMain([eventName, parameters](AnalyticsManager& self) { self.sendEndTimedEvent(eventName, parameters); });
}

void AnalyticsManager::sendEvent(const std::string& eventName, const ns::Value& parameters, bool timed) {
  // The count is taken before the standard parameters are added, so it is the caller's count.
  ns::logf("Logging event {} with {} parameters", eventName, parameterCount(parameters));
  const auto completed = withStandardParameters(parameters);
  // Only the session analytics receives the timed flag; the page tracker below gets no timing.
  usage::SessionAnalytics::sharedInstance().logEvent(eventName, completed, timed);

  // The standard parameters add none of these three keys, so each is read from the caller's
  // parameters.
  const auto* action = ns::member(completed, "action");
  const auto* label = ns::member(completed, "label");
  const auto* value = ns::member(completed, "value");
  // Fallbacks: the action is the event name, the label is absent and the value is -1; watch_video,
  // for one, supplies the isrc as action and "title|artist" as label.
  usage::PageTracker::sharedTracker().trackEvent(
      eventName, action ? ns::stringValue(*action) : eventName,
      label ? std::optional<std::string>(ns::stringValue(*label)) : std::nullopt,
      value ? ns::integerValue(*value) : -1);
}

void AnalyticsManager::sendEndTimedEvent(const std::string& eventName, const ns::Value& parameters) {
  ns::logf("Ending timed event {}", eventName);
  // The end event carries the same standard parameters as a start would.
  usage::SessionAnalytics::sharedInstance().endTimedEvent(eventName, withStandardParameters(parameters));
}

// --- Playback and commerce -----------------------------------------------------------------------

void AnalyticsManager::addTrackerEvent(int eventId, const std::string& contentID, const std::string& eventValue) {
  // Before the first player there is no instantiation, and the event has nowhere to go.
  if (rerorovara_) rerorovara_->addEvent(eventId, contentID, eventValue);
}

void AnalyticsManager::videoPlaybackInitiated() {
  onMain([](AnalyticsManager& self) {
    // Already on the main thread, so flushData runs at once and the old instantiation's pending
    // events are submitted before it is replaced below.
    self.flushData();
    // From here every tracker event goes to the new instantiation.
    self.rerorovara_ = TSInstantiation::create("", "");
    self.rerorovara_->submitInstantiationMessage();
  });
}

void AnalyticsManager::videoPlaybackStarted(const std::shared_ptr<const Video>& video, int continuousPlayIndex,
                                            int playlistIndex, bool isAirPlayActive) {
  // A null video sends nothing: no event, tracker events or beacons.
  if (!video) return;
  onMain([video, continuousPlayIndex, playlistIndex, isAirPlayActive](AnalyticsManager& self) {
    const auto& isrc = video->isrc();
    const auto& source = self.watchBreadcrumbSource_;
    // An absent or empty breadcrumb source is reported as "n/a".
    const std::string referrer = source && !source->empty() ? *source : "n/a";
    const bool airPlayAvailable = AirPlayDetector::defaultDetector().isAirPlayAvailable();
    // Sent timed; videoPlaybackTerminated ends "watch_video". An absent isrc leaves out both
    // "isrc" and "action".
    self.sendEvent("watch_video",
                   parametersOf({{"isrc", textOf(isrc)},
                                 {"referrer", referrer},
                                 {"continuous_play_index", continuousPlayIndex},
                                 {"playlist_index", playlistIndex},
                                 {"is_airplay_available", airPlayAvailable ? "Yes" : "No"},
                                 {"action", textOf(isrc)},
                                 {"is_airplay_active", isAirPlayActive ? "Yes" : "No"},
                                 {"label", joinedLabel(video->title(), video->artist())}}),
                   true);
    // An absent isrc does not stop the tracker events or beacons; they go with an empty content
    // id.
    const auto contentID = isrc.value_or("");
    // Progress starts at "0" and beaconPlaybackDuration later reports the current progress; the
    // next event carries the whole duration.
    self.addTrackerEvent(kTrackerPlaybackProgress, contentID, "0");
    self.addTrackerEvent(kTrackerPlaybackDuration, contentID, std::to_string(video->duration()));
    self.sendPlayBeacons(contentID);
  });
}

void AnalyticsManager::beaconPlaybackDuration(const std::shared_ptr<const Video>& video, int duration) {
  if (!video) return;
  onMain([video, duration](AnalyticsManager& self) {
    // Reports progress as a decimal string, e.g. 42 gives "42".
    self.addTrackerEvent(kTrackerPlaybackProgress, video->isrc().value_or(""), std::to_string(duration));
  });
}

// Nothing is reported for a pause or a resume.
void AnalyticsManager::pauseVideo(const std::shared_ptr<const Video>&) {}

// Kept as an empty report, like pauseVideo.
void AnalyticsManager::resumeVideoAfterPause(const std::shared_ptr<const Video>&) {}

void AnalyticsManager::buyLinkPressed(const std::shared_ptr<const Video>& video, const std::string& vendor) {
  if (!video) return;
  onMain([video, vendor](AnalyticsManager& self) {
    const auto& isrc = video->isrc();
    // The isrc is both the content id and the event value.
    self.addTrackerEvent(kTrackerBuyLink, isrc.value_or(""), isrc.value_or(""));
    // Flushed at once, so the buy-link tracker event is submitted before the commerce event is
    // sent.
    self.flushData();
    std::optional<std::string> link;
    // With no buy link both "url" and "label" are left out of the event.
    if (auto url = video->itunesBuyLink()) link = url->absoluteString();
    self.sendEvent("click_buylink",
                   parametersOf({{"isrc", textOf(isrc)},
                                 {"vendor", vendor},
                                 {"url", textOf(link)},
                                 {"action", textOf(isrc)},
                                 {"label", textOf(link)}}),
                   false);
  });
}

void AnalyticsManager::playbackError(const std::string& isrc) {
  onMain([isrc](AnalyticsManager& self) {
    // "country_code" is given here, so withStandardParameters keeps this value and does not add
    // its own.
    self.sendEvent("playback_error",
                   {{"isrc", isrc}, {"country_code", ZMSession::sharedInstance().countryCode()}, {"action", isrc}},
                   false);
  });
}

void AnalyticsManager::playlistPlaybackInitiated(const std::shared_ptr<const Playlist>& playlist) {
  if (!playlist) return;
  onMain([playlist](AnalyticsManager& self) {
    // An absent playlist id still sends the tracker event, with an empty id and value.
    const auto id = playlist->playlistId();
    self.addTrackerEvent(kTrackerPlaylistInitiated, id.value_or(""), id.value_or(""));
    // Timed; videoPlaybackTerminated ends the event of the same name when it is given the
    // playlist.
    self.sendEvent(playlistWatchEvent(playlist->playlistType()),
                   parametersOf({{"playlistId", textOf(id)},
                                 {"action", textOf(id)},
                                 {"label", joinedLabel(playlist->title(), playlist->username())}}),
                   true);
  });
}

void AnalyticsManager::videoPlaybackTerminated(const std::shared_ptr<const Video>& video,
                                               const std::shared_ptr<const Playlist>& playlist) {
  // A null video skips everything, including the end of a playlist's timed event.
  if (!video) return;
  onMain([video, playlist](AnalyticsManager& self) {
    const auto& isrc = video->isrc();
    // The terminated event's value is the video's whole duration, not the position reached.
    self.addTrackerEvent(kTrackerPlaybackTerminated, isrc.value_or(""), std::to_string(video->duration()));
    self.sendEndTimedEvent("watch_video", parametersOf({{"isrc", textOf(isrc)}}));
    // Without a playlist only "watch_video" is ended.
    if (playlist) {
      self.sendEndTimedEvent(playlistWatchEvent(playlist->playlistType()),
                             parametersOf({{"playlistId", textOf(playlist->playlistId())}}));
    }
    // The flush runs last, so the terminated tracker event is submitted now.
    self.flushData();
  });
}

void AnalyticsManager::carouselItemClickedAtIndex(int index, const std::string& actionURL) {
  // The index appears twice, as "carouselIndex" and as "label"; e.g. index 3 gives "3" in both.
  logEventWithParameters("click_carousel", {{"actionUrl", actionURL},
                                            {"carouselIndex", std::to_string(index)},
                                            {"action", actionURL},
                                            {"label", std::to_string(index)}});
}

void AnalyticsManager::flushData() {
  onMain([](AnalyticsManager& self) {
    // Nothing is submitted before the first instantiation or while it holds no events.
    if (self.rerorovara_ && !self.rerorovara_->events().empty()) self.rerorovara_->submitEventsMessage();
  });
}

void AnalyticsManager::applicationWillTerminate() {
  onMain([](AnalyticsManager& self) {
    // The page tracker is stopped first; flushData then runs at once, as this closure is already
    // on the main thread.
    usage::PageTracker::sharedTracker().stopTracker();
    self.flushData();
  });
}

void AnalyticsManager::setWatchBreadcrumbSource(const std::string& source) {
  // The field is written only on the main thread, where videoPlaybackStarted reads it.
  onMain([source](AnalyticsManager& self) { self.watchBreadcrumbSource_ = source; });
}

std::optional<std::string> AnalyticsManager::watchBreadcrumbSource() const { return watchBreadcrumbSource_; }

std::string AnalyticsManager::currentUserID() const {
  // On systems where systemIsAtLeast6 holds, the id is the MD5 hex of the vendor identifier;
  // otherwise the session's UDID.
  if (zarn::systemIsAtLeast6()) return ns::md5Hex(ui::Device::currentDevice().identifierForVendor());
  return ZMSession::sharedInstance().getUserUDID();
}

void AnalyticsManager::sendPlayBeacons(const std::string& isrc) {
  const auto& api = ZarnApiWrapper::sharedInstance();
  api.beaconVideo(isrc, true);
  std::string userID = currentUserID();
  // Spaces are removed before the second beacon: "ab cd" becomes "abcd".
  std::erase(userID, ' ');
  // Both beacons go for the same isrc, the second carrying the cleaned user id.
  api.superBeaconVideo(isrc, userID, true);
}

// --- Audience measurement ------------------------------------------------------------------------

void AnalyticsManager::withMeasurement(std::function<void(ComScoreManager&)> work) {
  onMain([work = std::move(work)](AnalyticsManager& self) {
    // Work made before measurement has started is dropped, not queued, so earlier measurement
    // reports are lost.
    if (self.comScoreManager_) work(*self.comScoreManager_);
  });
}

void AnalyticsManager::startComScoreWithConnectionType3G(const std::string& appName) {
  // The connection is passed by name, "3G" here and "wifi" below.
  onMain([appName](AnalyticsManager& self) { self.startMeasurement(appName, "3G"); });
}

void AnalyticsManager::startComScoreWithConnectionTypeWiFi(const std::string& appName) {
  onMain([appName](AnalyticsManager& self) { self.startMeasurement(appName, "wifi"); });
}

void AnalyticsManager::startMeasurement(const std::string& appName, const std::string& connection) {
  // Only the first start creates the manager; a later start with another connection or app name is
  // ignored, and the connection-change reports switch the connection instead.
  if (comScoreManager_) return;
  comScoreManager_ = std::make_shared<ComScoreManager>();
  // The manager is stored before it is started, and both happen on the main thread.
  comScoreManager_->startWithConnectionNamed(connection, appName);
}

void AnalyticsManager::logUserIsLoggedIn(bool loggedIn) {
  withMeasurement([loggedIn](ComScoreManager& measurement) { measurement.setUserIsLoggedIn(loggedIn); });
}

void AnalyticsManager::logUserID(const std::optional<std::string>& userID) {
  // An absent id is dropped before any hop.
  if (!userID) return;
  withMeasurement([id = *userID](ComScoreManager& measurement) { measurement.setUserID(id); });
}

void AnalyticsManager::logConnectionChange3G() {
  withMeasurement([](ComScoreManager& measurement) { measurement.registerConnectionType3G(); });
}

void AnalyticsManager::logConnectionChangeWiFi() {
  withMeasurement([](ComScoreManager& measurement) { measurement.registerConnectionTypeWiFi(); });
}

void AnalyticsManager::logPageView(zarn::MeasuredPage page) {
  withMeasurement([page](ComScoreManager& measurement) { measurement.registerPageView(page); });
}

void AnalyticsManager::logOpenArtist(const std::optional<std::string>& artistName) {
  if (!artistName) return;
  withMeasurement([name = *artistName](ComScoreManager& measurement) { measurement.registerArtistPageView(name); });
}

void AnalyticsManager::logOpenShow(const std::optional<std::string>& showName) {
  if (!showName) return;
  withMeasurement([name = *showName](ComScoreManager& measurement) { measurement.registerShowPageView(name); });
}

void AnalyticsManager::logOpenWatch(const std::shared_ptr<const Video>& video) {
  if (!video) return;
  withMeasurement([video](ComScoreManager& measurement) {
    measurement.registerWatchPageView(video->artist(), video->title(), video->isrc());
  });
}

void AnalyticsManager::logMeasuredEvent(zarn::MeasuredEvent event) {
  withMeasurement([event](ComScoreManager& measurement) { measurement.registerEvent(event); });
}

void AnalyticsManager::logSearchResultClickForSearchTerm(const std::optional<std::string>& term,
                                                         const std::optional<std::string>& value,
                                                         std::uint32_t numberOfArtistResults,
                                                         std::uint32_t numberOfVideoResults) {
  if (!term || !value) return;
  // A missing term or value drops the whole click; the result counts pass through unchanged.
  withMeasurement([term = *term, value = *value, numberOfArtistResults, numberOfVideoResults](ComScoreManager& m) {
    m.registerClickForSearchTerm(term, value, numberOfArtistResults, numberOfVideoResults);
  });
}

void AnalyticsManager::logSearchFailureForSearchTerm(const std::optional<std::string>& term) {
  if (!term) return;
  // An absent term sends nothing.
  withMeasurement([term = *term](ComScoreManager& m) { m.registerSearchFailureForSearchTerm(term); });
}

void AnalyticsManager::logLeftNavForIndexPath(int section, int row) {
  // Section and row are passed as given, with no range check here.
  withMeasurement([section, row](ComScoreManager& m) { m.registerLeftNavEventForIndexPath(section, row); });
}

void AnalyticsManager::logExploreCarouselEvent(std::uint32_t index) {
  withMeasurement([index](ComScoreManager& m) { m.registerExploreCarouselEvent(index); });
}

void AnalyticsManager::logMusicMapCityName(const std::optional<std::string>& cityName) {
  if (!cityName) return;
  // An absent city name sends nothing.
  withMeasurement([name = *cityName](ComScoreManager& m) { m.registerMusicMapCityName(name); });
}

void AnalyticsManager::logBrowseVideosGenre(const std::optional<std::string>& genre) {
  if (!genre) return;
  withMeasurement([genre = *genre](ComScoreManager& m) { m.registerBrowseVideosGenre(genre); });
}

void AnalyticsManager::logBrowseArtistsGenre(const std::optional<std::string>& genre) {
  if (!genre) return;
  withMeasurement([genre = *genre](ComScoreManager& m) { m.registerBrowseArtistsGenre(genre); });
}

void AnalyticsManager::logBrowseShows(const std::optional<std::string>& showName) {
  if (!showName) return;
  withMeasurement([name = *showName](ComScoreManager& m) { m.registerBrowseShows(name); });
}

void AnalyticsManager::logVideoFailureCarouselForISRC(const std::string& isrc) {
  // The console line is written even when measurement has not started and the report itself is
  // dropped.
  ns::logf("***Video Failure (Carousel): {}", isrc);
  withMeasurement([isrc](ComScoreManager& m) { m.registerVideoFailureCarouselForISRC(isrc); });
}

void AnalyticsManager::logVideoFailureNoRenditionsForISRC(const std::string& isrc) {
  ns::logf("***Video Failure (No Renditions): {}", isrc);
  withMeasurement([isrc](ComScoreManager& m) { m.registerVideoFailureNoRenditionsForISRC(isrc); });
}

void AnalyticsManager::logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode) {
  ns::logf("***Video Failure (Rendition Req Failed): {}", isrc);
  withMeasurement(
      [isrc, statusCode](ComScoreManager& m) { m.registerVideoFailureRenditionsRequestForISRC(isrc, statusCode); });
}

void AnalyticsManager::logVideoFailureExtendedInfoRequestForISRC(const std::string& isrc, std::int64_t statusCode) {
  ns::logf("***Video Failure (Ext. Info Request Failed): {}", isrc);
  withMeasurement(
      [isrc, statusCode](ComScoreManager& m) { m.registerVideoFailureExtendedInfoRequestForISRC(isrc, statusCode); });
}

void AnalyticsManager::logSignInPage(zarn::SignInPage page) {
  withMeasurement([page](ComScoreManager& m) { m.registerSignInPageView(page); });
}

void AnalyticsManager::logSignInStep(zarn::SignInStep step) {
  withMeasurement([step](ComScoreManager& m) { m.registerSignInStep(step); });
}

// --- Streaming measurement -----------------------------------------------------------------------

void AnalyticsManager::logPlay(const std::shared_ptr<media::MoviePlayerController>& player,
                               const std::shared_ptr<const Video>& video,
                               const std::optional<std::string>& playlistTitle) {
  // A null player or video is passed on to the measurement here, whereas logEnd drops it.
  withMeasurement(
      [player, video, playlistTitle](ComScoreManager& m) { m.registerStreamSensePlay(player, video, playlistTitle); });
}

void AnalyticsManager::logPause(const std::shared_ptr<media::MoviePlayerController>& player,
                                const std::shared_ptr<const Video>& video,
                                const std::optional<std::string>& playlistTitle) {
  withMeasurement(
      [player, video, playlistTitle](ComScoreManager& m) { m.registerStreamSensePause(player, video, playlistTitle); });
}

void AnalyticsManager::logEnd(const std::shared_ptr<media::MoviePlayerController>& player,
                              const std::shared_ptr<const Video>& video,
                              const std::optional<std::string>& playlistTitle) {
  // A null player or video sends no end.
  if (!player || !video) return;
  withMeasurement(
      [player, video, playlistTitle](ComScoreManager& m) { m.registerStreamSenseEnd(player, video, playlistTitle); });
}

std::optional<std::string> AnalyticsManager::playlistTitleFromTVShow(const std::shared_ptr<const ZarnTVShow>& show) {
  // With no show or no start time there is no playlist title; otherwise it is the start date as
  // MM/dd/yyyy in the default time zone, e.g. a start on 5 March gives "03/05/" followed by the
  // year.
  if (!show || !show->startTime()) return std::nullopt;
  return ns::DateFormatter::fixedFormat("MM/dd/yyyy", ns::TimeZone::defaultName()).stringFromDate(*show->startTime());
}

void AnalyticsManager::resetTVSession(const std::shared_ptr<const TVStreamReadings>& player,
                                      const std::shared_ptr<const ZarnTVShow>& currentShow) {
  // The title is worked out on the calling thread, before the hop, and a null show gives a reset
  // with no title.
  withMeasurement([player, playlist = playlistTitleFromTVShow(currentShow)](ComScoreManager& m) {
    m.resetTVSession(player, playlist);
  });
}

void AnalyticsManager::logPlayTV(const std::shared_ptr<const TVStreamReadings>& player,
                                 const std::shared_ptr<const Video>& video,
                                 const std::shared_ptr<const ZarnTVShow>& show) {
  // Unlike resetTVSession, a null show sends nothing.
  if (!show) return;
  // The program name is the show's title, read before the hop like the playlist title.
  withMeasurement([player, video, playlist = playlistTitleFromTVShow(show), program = show->title()](
                      ComScoreManager& m) { m.registerStreamSensePlayTV(player, video, playlist, program); });
}

void AnalyticsManager::logBufferTV(const std::shared_ptr<const TVStreamReadings>& player,
                                   const std::shared_ptr<const Video>& video,
                                   const std::shared_ptr<const ZarnTVShow>& show) {
  if (!show) return;
  // Buffering is reported with the same playlist and program as logPlayTV.
  withMeasurement([player, video, playlist = playlistTitleFromTVShow(show), program = show->title()](
                      ComScoreManager& m) { m.registerStreamSenseBufferTV(player, video, playlist, program); });
}

void AnalyticsManager::logEndTV(const std::shared_ptr<const TVStreamReadings>& player,
                                const std::shared_ptr<const Video>& video,
                                const std::shared_ptr<const ZarnTVShow>& show, bool isSessionEnd) {
  if (!show) return;
  withMeasurement([player, video, playlist = playlistTitleFromTVShow(show), program = show->title(),
                   isSessionEnd](ComScoreManager& m) {
    // isSessionEnd is passed through unchanged.
    m.registerStreamSenseEndTV(player, video, playlist, program, isSessionEnd);
  });
}

void AnalyticsManager::stopTVSession() {
  // Dropped like any other measurement report when measurement has not started.
  withMeasurement([](ComScoreManager& m) { m.stopTVSession(); });
}

namespace zarn {

// The core gets a new forwarder that sends each of its reports to this facade.
void installAnalyticsManager() { CoreAnalytics::install(std::make_shared<CoreReportsToFacade>()); }

}  // namespace zarn
