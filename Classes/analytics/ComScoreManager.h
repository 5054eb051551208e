#pragma once
// The wrapper of the audience-measurement client (platform/vendor/measurement). The analytics
// facade creates it when measurement starts at launch and forwards every measurement report to it;
// nothing else holds it. It keeps the persistent labels (handed to the client again after every
// change), sends page views and hidden events, runs the sign-in funnel's stored login type, and
// drives the one streaming-measurement object that on-demand videos and the TV channel share.
//
// Label sets leave out an entry whose value is absent and keep the entries after it. The customer
// id and the publisher secret are settings ("measurementCustomerId", "measurementPublisherSecret");
// neither is ever logged. Main thread only (the facade hands every report to the main loop).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/analytics/MeasurementEvents.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"

class TVStreamReadings;
class Video;
namespace media {
class MoviePlayerController;
}

// The stored login type, the user-defaults integer "LoginTypeKey" (0 when nothing is stored).
inline constexpr const char* kLoginTypeKey = "LoginTypeKey";
enum class LoginType : std::int64_t {
  EmailSignup = 0,
  FacebookSignup = 1,
  EmailLogin = 2,
  FacebookLogin = 3,
  LoggedOff = 4,
};

class ComScoreManager {
public:
  using Labels = measurement::Labels;

  // --- Start and persistent labels ------------------------------------------------------------
  void startWithConnectionTypeWiFi(const std::optional<std::string>& appName);
  void startWithConnectionType3G(const std::optional<std::string>& appName);
  // Starts the client and hands it the persistent labels of the start: "ns_site", "_site",
  // "user_status" (Facebook login types 1 and 3 give "fb_logged_in"), "user_id", "device_type",
  // "device_name", "app_version", "connect_type" (`connection`, else "unknown") and "name".
  void startWithConnectionNamed(const std::optional<std::string>& connection,
                                const std::optional<std::string>& appName);

  const Labels& customLabels() const { return customLabels_; }
  void setUserIsLoggedIn(bool loggedIn);
  void setUserID(const std::string& userID);
  void registerConnectionTypeWiFi();
  void registerConnectionType3G();

  // --- Page views (each then sets the persistent "name" to the page's name) ---------------------
  void registerPageView(zarn::MeasuredPage page);
  void registerArtistPageView(const std::string& artistName);
  void registerShowPageView(const std::string& showName);
  // Nothing unless artist, title and ISRC are all present.
  void registerWatchPageView(const std::optional<std::string>& artist, const std::optional<std::string>& title,
                             const std::optional<std::string>& isrc);

  // --- Label clean-up ---------------------------------------------------------------------------
  // Spaces become "_", "/" is removed, "-" becomes "_", then all is lower-cased.
  static std::string legalizeLabelValue(std::string value);
  // The name before its first "ft." (lower case), trimmed; a name without one as it is.
  static std::string isolatePrimaryArtistName(const std::string& name);
  // The name before its first ","; a name without one, or starting with one, as it is.
  static std::string legalizeCityName(const std::string& name);

  // --- Hidden events ----------------------------------------------------------------------------
  void registerEvent(zarn::MeasuredEvent event);
  void registerClickForSearchTerm(const std::string& term, const std::string& value,
                                  std::uint32_t numberOfArtistResults, std::uint32_t numberOfVideoResults);
  void registerSearchFailureForSearchTerm(const std::string& term);
  // By the device family; a path the menu table does not name sends nothing.
  void registerLeftNavEventForIndexPath(int section, int row);
  void registerExploreCarouselEvent(std::uint32_t index);
  void registerMusicMapCityName(const std::string& cityName);
  void registerBrowseVideosGenre(const std::string& genre);
  void registerBrowseArtistsGenre(const std::string& genre);
  void registerBrowseShows(const std::string& showName);
  // Playback failures ("ns_st_er"); nothing for an empty ISRC. The facade writes their log lines.
  void registerVideoFailureCarouselForISRC(const std::string& isrc);
  void registerVideoFailureNoRenditionsForISRC(const std::string& isrc);
  void registerVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode);
  void registerVideoFailureExtendedInfoRequestForISRC(const std::string& isrc, std::int64_t statusCode);

  // --- Sign-in funnel ---------------------------------------------------------------------------
  void registerSignInPageView(zarn::SignInPage page);
  // The successes store their login type after the event (and synchronise the user defaults).
  void registerSignInStep(zarn::SignInStep step);

  // --- Streaming measurement --------------------------------------------------------------------
  const std::shared_ptr<measurement::StreamSense>& streamSense() const { return streamSense_; }
  const std::string& zarnTVStreamId() const { return zarnTVStreamId_; }

  // On-demand: the player's position (0 when not a number) with the labels of the video.
  void registerStreamSensePlay(const std::shared_ptr<const media::MoviePlayerController>& player,
                               const std::shared_ptr<const Video>& video, const std::optional<std::string>& playlist);
  void registerStreamSensePause(const std::shared_ptr<const media::MoviePlayerController>& player,
                                const std::shared_ptr<const Video>& video, const std::optional<std::string>& playlist);
  // Then the streaming object is dropped, whatever was given.
  void registerStreamSenseEnd(const std::shared_ptr<const media::MoviePlayerController>& player,
                              const std::shared_ptr<const Video>& video, const std::optional<std::string>& playlist);

  // The TV channel: a run starts (new stream id; a new object gets the playlist labels), clips
  // play, buffer and end at position 0, and the run stops (the object is dropped).
  void resetTVSession(const std::shared_ptr<const TVStreamReadings>& player,
                      const std::optional<std::string>& playlist);
  void registerStreamSensePlayTV(const std::shared_ptr<const TVStreamReadings>& player,
                                 const std::shared_ptr<const Video>& video, const std::optional<std::string>& playlist,
                                 const std::optional<std::string>& program);
  void registerStreamSenseBufferTV(const std::shared_ptr<const TVStreamReadings>& player,
                                   const std::shared_ptr<const Video>& video,
                                   const std::optional<std::string>& playlist,
                                   const std::optional<std::string>& program);
  void registerStreamSenseEndTV(const std::shared_ptr<const TVStreamReadings>& player,
                                const std::shared_ptr<const Video>& video, const std::optional<std::string>& playlist,
                                const std::optional<std::string>& program, bool isSessionEnd);
  void stopTVSession();

private:
  void setPersistentLabel(const std::string& name, const std::string& value);
  void sendPageView(const Labels& labels);
  void sendHiddenEvent(const std::string& label, const std::string& value);
  void sendSignInEvent(const Labels& labels);

  std::shared_ptr<measurement::StreamSense> ensureStreamSense();
  Labels onDemandLabels(const media::MoviePlayerController& player, const Video& video,
                        const std::optional<std::string>& playlist) const;
  Labels tvStreamLabels() const;
  Labels tvClipLabels(const TVStreamReadings& player, const Video& video, const std::string& playlist,
                      const std::string& program);
  void registerTVClip(const char* event, const std::shared_ptr<const TVStreamReadings>& player,
                      const std::shared_ptr<const Video>& video, const std::optional<std::string>& playlist,
                      const std::optional<std::string>& program);

  bool started_ = false;
  Labels customLabels_;
  std::string zarnTVStreamId_;
  std::shared_ptr<measurement::StreamSense> streamSense_;
};
