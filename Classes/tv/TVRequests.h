#pragma once
// The web API of the TV channel, in one place: the schedule, the channel's renditions and the
// service's Wi-Fi-only rule. Every path is composed here and every reply read here; the callers
// take an unstarted ZMRequest, start it and hold its task, binding the replies weakly:
//
//   scheduleFetch_ = tvrequests::schedule()->startAsyncWithCompletion(
//       ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::scheduleArrived), ...);
//
// The video on air is looked up with the catalogue's own video request (CatalogueRequests.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class ZMRequest;

namespace tvrequests {

// The channel whose stream the player opens.
inline constexpr std::string_view kChannelId = "TIZRNSTRUS00";

// ---- Paths ----------------------------------------------------------------------------------------
// "/v1/featured/tvschedule.json".
std::string schedulePath();
// "/v3/video/renditions/TIZRNSTRUS00.json".
std::string channelRenditionsPath();
// "/v1/wifiauthentication.json?v=<the application's short version>".
std::string wifiRulePath(std::string_view applicationVersion);

// ---- Requests, not started ------------------------------------------------------------------------
std::shared_ptr<ZMRequest> schedule();
// With the device's private key.
std::shared_ptr<ZMRequest> channelRenditions();
// Its completion receives the whole reply ("success" and "result").
std::shared_ptr<ZMRequest> wifiRule(std::string_view applicationVersion);

// ---- Replies ----------------------------------------------------------------------------------------
// The shows of a schedule reply's result (the "shows" of its first element), each dictionary as
// sent but without its null members, which the stored schedule cannot hold. None when the result
// names no show.
std::optional<ns::Value> scheduleShowsOf(const ns::Value& result);

// The stream a renditions reply offers: the first "HTTP Live Streaming" rendition (its address
// without "_500_wifi") or "SmoothStreaming" rendition with an http or https address.
struct ChannelStream {
  std::string url;
  bool smoothStreaming = false;
};
std::optional<ChannelStream> channelStreamOf(const ns::Value& result);

// The rule of a Wi-Fi reply whose "success" is true (its "result"; absent reads false); none for
// any other reply.
std::optional<bool> wifiRuleOf(const ns::Value& reply);

}  // namespace tvrequests
