// ZarnTVPlayer's recognition of the video on air from the stream's timed metadata.

#include <cmath>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/tv/ContainerView.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/URL.h"
#include "platform/system/Reachability.h"
#include "platform/ui/ImageView.h"

namespace {

// Metadata text carries a video identifier after the first occurrence of this prefix, anywhere in
// the string; tagIdentifier cuts the identifier out.
constexpr std::string_view kNowPlayingTagPrefix = "zarntv/";
// An identifier equal to this one, in any letter case, marks an ad slate rather than a video, so
// receivedTimedMetadata starts a break instead of a catalogue lookup.
constexpr std::string_view kNowPlayingSlateId = "TIZRNSLATE00";

// Strips the six ASCII whitespace characters from both ends by narrowing the view; the result
// points into the caller's text, so that text must outlive it.
std::string_view tagTrimmedWhitespace(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// The text after the prefix is trimmed first and then cut at its first '/': ' zarntv/ AB12/x'
// gives 'AB12', 'zarntv/AB12' gives 'AB12' (no slash, so the whole rest), 'zarntv/AB /x' keeps the
// space in 'AB ', and 'zarntv/' gives an empty string; nullopt means only that the prefix is
// absent.
std::optional<std::string> ZarnTVPlayer::tagIdentifier(const std::string& text) {
  const auto at = text.find(kNowPlayingTagPrefix);
  if (at == std::string::npos) return std::nullopt;
  const std::string_view rest = tagTrimmedWhitespace(std::string_view(text).substr(at + kNowPlayingTagPrefix.size()));
  return std::string(rest.substr(0, rest.find('/')));
}

// Every item is logged before any is acted on, so the log shows the whole batch even when handling
// stops early; items are then handled in order until one carries no tag or repeats the video on
// air.
void ZarnTVPlayer::receivedTimedMetadata(const std::vector<media::MetadataItem>& items) {
  for (const auto& item : items) {
    ns::logf(ns::LogLevel::Debug, "TV metadata: key={} keySpace={} commonKey={} value={}", item.key, item.keySpace,
             item.commonKey.value_or(""), item.describeValue());
  }
  for (const auto& item : items) {
    const auto text = item.stringValue();
    const auto identifier = text ? tagIdentifier(*text) : std::nullopt;
    // An item that is no tag ends the batch.
    if (!identifier) return;
    if (ns::equalsIgnoringCase(*identifier, kNowPlayingSlateId)) {
      // With the video forgotten, the next new identifier logs no end event for it.
      currentVideo_.reset();
      // slateOn_ stays set until a non-empty video identifier arrives, so a run of slate tags
      // starts a single break.
      if (slateOn_) return;
      slateOn_ = true;
      std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
      // The break runs later on the main thread; the weak handle makes it do nothing if the player
      // is gone by then.
      ns::dispatchMain([weak] {
        if (auto self = weak.lock()) self->startBreak();
      });
      continue;
    }
    // A tag naming no video names nothing to look up.
    if (identifier->empty()) continue;
    slateOn_ = false;
    // currentISRC_ changes only when a lookup succeeds, so an identifier whose lookup failed is
    // looked up again when its tag repeats, while the video already on air ends the batch here.
    if (identifier == currentISRC_) return;
    wantedISRC_ = *identifier;
    // Already being looked up: the tag repeats what is known.
    if (lookups_.count(*identifier) != 0 || lookupRetries_.count(*identifier) != 0) continue;
    if (currentVideo_) {
      AnalyticsManager::defaultManager().logEndTV(shared_from_this(), currentVideo_,
                                                  ZarnTVCoordinator::defaultCoordinator().getCurrentShow(), false);
    }
    getVideoDataWithIsrc(*identifier);
  }
}

void ZarnTVPlayer::startBreak() {
  stop();
  // Only the channel logo stays over the ads.
  const auto subviews = movieContainerView_->subviews();
  // subviews holds its own copy of the list, so removing views inside the loop does not disturb
  // the iteration.
  for (const auto& subview : subviews) {
    if (subview != logo_) subview->removeFromSuperview();
  }
  state_ = kStateClosed;
  playPreroll();
}

void ZarnTVPlayer::getVideoDataWithIsrc(const std::string& isrc) {
  if (isrc.empty()) return;
  // One lookup per ISRC at a time.
  if (lookups_.count(isrc) != 0 || lookupRetries_.count(isrc) != 0) return;
  // receivedTimedMetadata has already set wantedISRC_; a caller that comes with none set makes
  // this ISRC the wanted one.
  if (!wantedISRC_) wantedISRC_ = isrc;
  lookUp(isrc, 0);
}

void ZarnTVPlayer::lookUp(const std::string& isrc, int attempt) {
  // The retry timer that just fired is dropped, and the new request handle takes its place as the
  // mark that this ISRC is in flight.
  lookupRetries_.erase(isrc);
  lookups_[isrc] = catalogue::video(isrc)->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &ZarnTVPlayer::videoFound, isrc),
      ns::bindWeak(weak_from_this(), &ZarnTVPlayer::lookupFailed, isrc, attempt));
}

void ZarnTVPlayer::lookupFailed(const std::string& isrc, int attempt, const zarn::Error& error) {
  lookups_.erase(isrc);
  const bool reachable = sys::Reachability::reachabilityForInternetConnection()->isReachable();
  // Gives up with no network, after kLookupRetries retries, or when a newer tag has made another
  // ISRC the wanted one.
  if (!reachable || attempt >= kLookupRetries || wantedISRC_ != isrc) {
    ns::logf(ns::LogLevel::Warning, "TV video lookup of {} given up: {}", isrc,
             error.localizedDescription().value_or(""));
    return;
  }
  // 2, 4, 8 s: a catalogue that lacks the video is not asked without pause.
  const double delay = kFirstLookupRetryDelay * std::pow(2.0, attempt);
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  // Until it fires, the timer stays in lookupRetries_, so the ISRC still counts as being looked
  // up; each retry passes attempt + 1.
  lookupRetries_[isrc] = ns::Timer::scheduledTimer(delay, false, [weak, isrc, attempt](ns::Timer&) {
    if (auto self = weak.lock()) self->lookUp(isrc, attempt + 1);
  });
}

// Only the reply for the wanted ISRC is used. clipNum_ counts every found clip, while
// programClipNum_ counts consecutive clips of one show: show ids A, A, B number 1, 2, 1, and a
// missing show id on either side restarts the count at 1.
void ZarnTVPlayer::videoFound(const std::string& isrc, const ns::Value& result) {
  lookups_.erase(isrc);
  // A newer tag named another video meanwhile: this reply is stale.
  if (wantedISRC_ != isrc) {
    ns::logf(ns::LogLevel::Debug, "TV video lookup of {} answered too late", isrc);
    return;
  }
  auto video = Video::initFromDictionary(result);
  if (!video) {
    ns::logf(ns::LogLevel::Warning, "TV video lookup of {} answered no video", isrc);
    return;
  }
  currentISRC_ = isrc;
  ++clipNum_;
  currentVideo_ = video;
  currentShareVideo_ = video;
  const auto show = ZarnTVCoordinator::defaultCoordinator().getCurrentShow();
  const std::optional<std::string> showId = show ? show->showId() : std::nullopt;
  if (currentShowId_ && showId && *currentShowId_ == *showId) {
    ++programClipNum_;
  } else {
    currentShowId_ = showId;
    programClipNum_ = 1;
  }
  AnalyticsManager::defaultManager().logPlayTV(shared_from_this(), video, show);
  if (auto delegate = delegate_.lock()) delegate->zarnTVPlayerDidDetectNewVideo(*this, video);
}
