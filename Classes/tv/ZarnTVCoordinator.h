#pragma once
// The one source of truth about the live TV channel: whether it is offered to this user, how tall
// its docked bar is, the stored schedule and its refresh, the stream address and the service's
// Wi-Fi-only rule.
//
// Made on first use, on the main thread, and kept for the process. Its creation starts the schedule
// refresh, the stream-address request and the Wi-Fi-rule request at once (whatever the country),
// and from then on every return to the active state refreshes the schedule again.
//
// The schedule, its storage and its refresh timer are a TVSchedule the coordinator hosts: each
// refresh it asks for (the timer, a return to the active state) fetches the schedule and the
// Wi-Fi rule.
//
//   auto& tv = ZarnTVCoordinator::defaultCoordinator();
//   if (tv.isZarnTVLegit()) ... tv.schedule() ... tv.streamUrl() ...
//
// Main thread only: replies and timers arrive on the main run loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnError.h"
#include "Classes/tv/TVRequests.h"
#include "Classes/tv/TVSchedule.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

class ZarnTVShow;

inline constexpr std::string_view kZarnTVWiFiOnlyLimitationStatusHasChangedNotification =
    "kZarnTVWiFiOnlyLimitationStatusHasChangedNotification";

class ZarnTVCoordinator : public TVScheduleHost, public std::enable_shared_from_this<ZarnTVCoordinator> {
public:
  static constexpr std::string_view kChannelId = tvrequests::kChannelId;
  static constexpr double kPullUpBarHeight = 50.0;
  static constexpr double kRetryDelay = TVSchedule::kRetryDelay;
  // streamType
  static constexpr int kStreamTypeUnset = 0;
  static constexpr int kStreamTypeHLS = 1;
  static constexpr int kStreamTypeSmooth = 2;
  // playerType: 0 the channel's AV player opens the stream; 1 a Smooth Streaming stream nothing opens.
  static constexpr int kPlayerTypeAV = 0;
  static constexpr int kPlayerTypeSmooth = 1;

  using Shows = TVSchedule::Shows;
  using ScheduleSuccess = TVSchedule::Success;
  using ScheduleFailure = TVSchedule::Failure;
  using StreamUrlHandler =
      std::function<void(bool succeeded, const std::optional<zarn::Error>& error, const std::optional<ns::URL>& url)>;
  using WiFiRuleHandler =
      std::function<void(bool succeeded, const std::optional<zarn::Error>& error, bool isWifiRequired)>;

  // The one coordinator: the first call makes it and starts its requests.
  static ZarnTVCoordinator& defaultCoordinator();

  ZarnTVCoordinator() = default;
  ZarnTVCoordinator(const ZarnTVCoordinator&) = delete;
  ZarnTVCoordinator& operator=(const ZarnTVCoordinator&) = delete;

  // True exactly when the session's stored country code is "US" or "CA".
  bool isZarnTVLegit() const;
  double pullUpBarHeight() const { return kPullUpBarHeight; }

  // Fetches the schedule (TVSchedule::fetch).
  void refetchTVScheduleWithSuccessBlock(ScheduleSuccess success, ScheduleFailure failure);
  // Drops the held refresh timer, fetches the schedule and arms the next refresh; then asks for the
  // Wi-Fi rule.
  void restartScheduleUpdateTimer();
  // TVScheduleHost: the refresh timer fired.
  void scheduleRefreshDue() override { restartScheduleUpdateTimer(); }
  // The stored schedule (TVSchedule::save, stored, currentShow).
  bool saveSchedule(const ns::Value& shows) { return TVSchedule::save(shows); }
  Shows schedule() const { return TVSchedule::stored(); }
  std::shared_ptr<const ZarnTVShow> getCurrentShow() const { return TVSchedule::currentShow(); }
  // Asks for the channel's renditions and keeps the first usable HTTP Live Streaming or Smooth
  // Streaming address. The handler learns the URL chosen; a reply without a usable rendition fails
  // with an error and keeps the earlier choice. One request is out at a time: a newer call
  // supersedes it, and the superseded handler fails with the cancelled error.
  void updateStreamUrlWithCompletionHandler(StreamUrlHandler handler);
  // Asks for the Wi-Fi rule; a change is kept and posted (kZarnTVWiFiOnlyLimitationStatusHasChanged...).
  // A failed request or a reply whose "success" is false keeps the rule as it was. One request is
  // out at a time, superseded as the stream address's is.
  void requestWiFiOnlyLimitationStatusWithCompletionHandler(WiFiRuleHandler handler);
  // The application became active.
  void enterForeground() { restartScheduleUpdateTimer(); }

  const std::optional<std::string>& streamUrl() const { return streamUrl_; }
  int streamType() const { return streamType_; }
  int playerType() const { return playerType_; }
  bool isWifiRequiredForZarnTV() const { return isWifiRequiredForZarnTV_; }
  // The armed refresh timer, or none.
  ns::Timer* scheduleUpdateTimer() const { return schedule_ ? schedule_->refreshTimer() : nullptr; }

private:
  // Creation: the schedule and its first refresh, the stream address, the return-to-active
  // observation.
  void start();
  void renditionsArrived(const ns::Value& result);
  void renditionsFailed(const zarn::Error& error);
  void wifiRuleAnswered(const ns::Value& reply);
  void wifiRuleFailed(const zarn::Error& error);

  std::shared_ptr<TVSchedule> schedule_;
  std::optional<std::string> streamUrl_;
  int streamType_ = kStreamTypeUnset;
  int playerType_ = kPlayerTypeAV;
  bool isWifiRequiredForZarnTV_ = false;
  ns::ObserverToken didBecomeActive_;
  // The renditions request and the Wi-Fi-rule request in flight, with their callers' handlers. A
  // reply to an older request could otherwise land after a newer one's and replace its answer.
  zarn::RequestTask streamRequest_;
  StreamUrlHandler streamHandler_;
  zarn::RequestTask wifiRequest_;
  WiFiRuleHandler wifiHandler_;
};
