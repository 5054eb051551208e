#include "Classes/player/LastFMScrobbler.h"

#include "platform/foundation/Log.h"

namespace {

constexpr std::string_view kNotAvailable = "Last.fm scrobbling is not available yet";

}  // namespace

std::shared_ptr<LastFMScrobbler> LastFMScrobbler::initWithVideo(std::shared_ptr<Video> video) {
  ns::logf(ns::LogLevel::Warning, "{}: initWithVideo", kNotAvailable);
  return std::make_shared<LastFMScrobbler>(std::move(video));
}

LastFMScrobbler::LastFMScrobbler(std::shared_ptr<Video> video) : video_(std::move(video)) {}

void LastFMScrobbler::setVideo(std::shared_ptr<Video> video) {
  ns::logf(ns::LogLevel::Warning, "{}: setVideo", kNotAvailable);
  video_ = std::move(video);
}

void LastFMScrobbler::startScrobbling() { ns::logf(ns::LogLevel::Warning, "{}: startScrobbling", kNotAvailable); }

void LastFMScrobbler::endScrobblingWithEndTime(double endTime) {
  ns::logf(ns::LogLevel::Warning, "{}: endScrobblingWithEndTime {}", kNotAvailable, endTime);
}
