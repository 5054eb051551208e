/*
 * Builds the TV channel's request paths and its unstarted ZMRequest objects, and reads the replies
 * into plain values. Each request builder takes its path from the matching path function. Each
 * reply reader returns none for any shape it does not expect, so callers only test the optional.
 */
#include "Classes/tv/TVRequests.h"

#include "Classes/api/ZMRequest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace tvrequests {

namespace {

constexpr std::string_view kHLSName = "HTTP Live Streaming";
constexpr std::string_view kSmoothName = "SmoothStreaming";
constexpr std::string_view kWifiMarker = "_500_wifi";

std::string withoutWifiMarker(std::string url) {
  // Erases each occurrence, resuming the search where the last one was cut: "a_500_wifi.m3u8"
  // becomes "a.m3u8".
  for (auto at = url.find(kWifiMarker); at != std::string::npos; at = url.find(kWifiMarker, at)) {
    url.erase(at, kWifiMarker.size());
  }
  return url;
}

// `value` with every null member of its dictionaries and every null element of its arrays left out.
ns::Value withoutNulls(const ns::Value& value) {
  // Recurses, so nulls are dropped at any depth; a dictionary or array left empty is still kept.
  if (value.is_object()) {
    ns::Value kept = ns::Value::object();
    for (const auto& [key, member] : value.items()) {
      if (!member.is_null()) kept[key] = withoutNulls(member);
    }
    return kept;
  }
  if (value.is_array()) {
    ns::Value kept = ns::Value::array();
    for (const auto& element : value) {
      if (!element.is_null()) kept.push_back(withoutNulls(element));
    }
    return kept;
  }
  // Anything that is neither a dictionary nor an array is returned as it is.
  return value;
}

}  // namespace

std::string schedulePath() { return "/v1/featured/tvschedule.json"; }

std::string channelRenditionsPath() {
  return ns::UrlBuilder("/v3/video/renditions").segment(kChannelId).path(".json").string();
}

std::string wifiRulePath(std::string_view applicationVersion) {
  return ns::UrlBuilder("/v1/wifiauthentication.json").query("v", applicationVersion).string();
}

std::shared_ptr<ZMRequest> schedule() { return ZMRequest::requestWithRelativeURL(schedulePath()); }

std::shared_ptr<ZMRequest> channelRenditions() {
  auto request = ZMRequest::requestWithRelativeURL(channelRenditionsPath());
  request->setAddMediaAPIKeyHeader(true);
  return request;
}

std::shared_ptr<ZMRequest> wifiRule(std::string_view applicationVersion) {
  auto request = ZMRequest::requestWithRelativeURL(wifiRulePath(applicationVersion));
  request->setReturnFullResultInSuccessBlock(true);
  return request;
}

std::optional<ns::Value> scheduleShowsOf(const ns::Value& result) {
  // Only the first element's "shows" is read; a result that is not an array, or is empty, gives
  // none.
  const ns::Value* shows = result.is_array() && !result.empty() ? ns::member(result.front(), "shows") : nullptr;
  if (!shows || !shows->is_array()) return std::nullopt;
  ns::Value kept = withoutNulls(*shows);
  // A list of nothing but nulls counts the same as no shows at all.
  if (kept.empty()) return std::nullopt;
  return kept;
}

std::optional<ChannelStream> channelStreamOf(const ns::Value& result) {
  const ns::Value* renditions = result.is_object() ? ns::member(result, "renditions") : nullptr;
  if (!renditions || !renditions->is_array()) return std::nullopt;
  for (const auto& rendition : *renditions) {
    const auto name = ns::stringForKey(rendition, "name");
    // Any other rendition is skipped. Whichever usable HLS or Smooth rendition comes first in the
    // reply wins.
    if (name != kHLSName && name != kSmoothName) continue;
    const bool hls = name == kHLSName;
    // A missing url reads as empty and then goes through the same address check as any other.
    std::string url = ns::stringForKey(rendition, "url").value_or("");
    if (hls) url = withoutWifiMarker(std::move(url));
    const auto parsed = ns::URL::parse(url);
    if (!parsed || !parsed->isHttp()) {
      // Only web addresses go to a player.
      ns::logf(ns::LogLevel::Warning, "TV rendition \"{}\" passed over: its address is not http or https", *name);
      continue;
    }
    // smoothStreaming is true only for the SmoothStreaming rendition; the address is the parsed
    // one, written out in full.
    return ChannelStream{parsed->absoluteString(), !hls};
  }
  return std::nullopt;
}

std::optional<bool> wifiRuleOf(const ns::Value& reply) {
  // A reply that is not a dictionary, or whose "success" is false, gives none, so callers can tell
  // "no answer" apart from a rule of false.
  if (!reply.is_object() || !ns::boolForKey(reply, "success")) return std::nullopt;
  return ns::boolForKey(reply, "result");
}

}  // namespace tvrequests
