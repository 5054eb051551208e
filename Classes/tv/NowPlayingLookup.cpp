/*
 * Turns timed metadata from the TV stream into catalogue lookups. read pulls a tag identifier from
 * each item: the slate identifier tells the host a break began, and any other identifier becomes
 * the wanted video and, unless it is already being fetched, a catalogue request. Requests in
 * lookups_ and retry timers in retries_ are both keyed by identifier, so no identifier is fetched
 * twice at once. A failure is retried with a doubling delay while the network is reachable and
 * that video is still wanted. A reply for anything but wantedISRC_ is dropped; an accepted one
 * becomes currentISRC_ and goes to the host.
 */
#include "Classes/tv/NowPlayingLookup.h"

#include <cmath>
#include <string_view>

#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCase.h"
#include "platform/system/Reachability.h"

namespace {

constexpr std::string_view kTagPrefix = "zarntv/";
constexpr std::string_view kSlateId = "TIZRNSLATE00";

std::string_view trimmedWhitespace(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::shared_ptr<NowPlayingLookup> NowPlayingLookup::create(std::weak_ptr<NowPlayingHost> host) {
  return std::make_shared<NowPlayingLookup>(std::move(host));
}

NowPlayingLookup::~NowPlayingLookup() { cancel(); }

// Takes the text after the first occurrence of the prefix, trims it, then cuts it at the first
// slash. Example: "x zarntv/ ABC/1" gives "ABC"; the bare prefix gives an empty string, and text
// without the prefix gives nothing.
std::optional<std::string> NowPlayingLookup::tagIdentifier(const std::string& text) {
  const auto at = text.find(kTagPrefix);
  if (at == std::string::npos) return std::nullopt;
  const std::string_view rest = trimmedWhitespace(std::string_view(text).substr(at + kTagPrefix.size()));
  return std::string(rest.substr(0, rest.find('/')));
}

void NowPlayingLookup::read(const std::vector<media::MetadataItem>& items) {
  for (const auto& item : items) {
    ns::logf(ns::LogLevel::Debug, "TV metadata: key={} keySpace={} commonKey={} value={}", item.key, item.keySpace,
             item.commonKey.value_or(""), item.describeValue());
  }
  for (const auto& item : items) {
    const auto text = item.stringValue();
    const auto identifier = text ? tagIdentifier(*text) : std::nullopt;
    if (!identifier) return;
    if (ns::equalsIgnoringCase(*identifier, kSlateId)) {
      const bool breakStarts = !slateOn_;
      slateOn_ = true;
      if (auto host = host_.lock()) host->slateNamed(breakStarts);
      // A slate repeated ends the batch.
      if (!breakStarts) return;
      continue;
    }
    // A tag naming no video names nothing to look up.
    if (identifier->empty()) continue;
    slateOn_ = false;
    // Naming the video already shown again ends the batch without a new lookup.
    if (identifier == currentISRC_) return;
    wantedISRC_ = *identifier;
    // Already being looked up: the tag repeats what is known.
    if (isInFlight(*identifier)) continue;
    if (auto host = host_.lock()) host->videoNamed();
    lookUp(*identifier);
  }
}

bool NowPlayingLookup::isInFlight(const std::string& isrc) const {
  return lookups_.count(isrc) != 0 || retries_.count(isrc) != 0;
}

void NowPlayingLookup::lookUp(const std::string& isrc) {
  // Sets wantedISRC_ only when no video is wanted yet; read sets it itself before calling.
  if (isrc.empty() || isInFlight(isrc)) return;
  if (!wantedISRC_) wantedISRC_ = isrc;
  send(isrc, 0);
}

void NowPlayingLookup::cancel() {
  for (auto& [isrc, lookup] : lookups_) lookup.cancel();
  lookups_.clear();
  retries_.clear();
  wantedISRC_.reset();
}

void NowPlayingLookup::send(const std::string& isrc, int attempt) {
  // Removes any pending retry for the identifier, so an identifier sits in at most one of the two
  // maps.
  retries_.erase(isrc);
  lookups_[isrc] = catalogue::video(isrc)->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &NowPlayingLookup::found, isrc),
      ns::bindWeak(weak_from_this(), &NowPlayingLookup::failed, isrc, attempt));
}

void NowPlayingLookup::failed(const std::string& isrc, int attempt, const zarn::Error& error) {
  lookups_.erase(isrc);
  const bool reachable = sys::Reachability::reachabilityForInternetConnection()->isReachable();
  if (!reachable || attempt >= kRetries || wantedISRC_ != isrc) {
    ns::logf(ns::LogLevel::Warning, "TV video lookup of {} given up: {}", isrc,
             error.localizedDescription().value_or(""));
    return;
  }
  // 2, 4, 8 s: a catalogue that lacks the video is not asked without pause.
  const double delay = kFirstRetryDelay * std::pow(2.0, attempt);
  retries_[isrc] = ns::Timer::scheduledTimer(
      delay, false, ns::bindWeak(weak_from_this(), &NowPlayingLookup::send, isrc, attempt + 1));
}

void NowPlayingLookup::found(const std::string& isrc, const ns::Value& result) {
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
  // Only a parsed video becomes current, so read skips later tags that name it.
  currentISRC_ = isrc;
  if (auto host = host_.lock()) host->videoFound(video);
}
