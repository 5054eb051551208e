/*
 * Chooses the played URL at construction, keeps the full list and the content description, and
 * tracks a session that starts open and that cleanup closes once.
 */
#include "platform/vendor/quality/QualityMoviePlayer.h"

#include "platform/foundation/Log.h"

namespace quality {

namespace {

bool isWebStream(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace

std::string MoviePlayer::chooseURL(const std::vector<std::string>& urls) {
  for (const auto& url : urls) {
    if (isWebStream(url)) return url;
  }
  return {};
}

// The base is built before the members, so chooseURL still sees the whole list before it is moved
// into contentURLs_.
MoviePlayer::MoviePlayer(std::vector<std::string> contentURLs, ContentInfo contentInfo)
    : media::MoviePlayerController(chooseURL(contentURLs)),
      contentURLs_(std::move(contentURLs)),
      contentInfo_(std::move(contentInfo)) {
  if (contentURL().empty()) ns::log(ns::LogLevel::Warning, "The measured player was given no stream it may play");
}

void MoviePlayer::cleanup() {
  // Every call is counted, even after the session is closed, but the end is logged only once.
  ++cleanups_;
  if (!sessionOpen_) return;
  sessionOpen_ = false;
  ns::logf("Measurement session ended for {}", contentInfo_.assetName);
}

}  // namespace quality
