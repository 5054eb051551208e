#pragma once
// The one source of truth about the live TV channel: whether it is offered to this user, how tall
// its docked bar is, the stored schedule and its refresh, the stream address and the service's
// Wi-Fi-only rule.
//
// Made on first use, on the main thread, and kept for the process. Its creation starts the schedule
// refresh, the stream-address request and the Wi-Fi-rule request at once (whatever the country),
// and from then on every return to the active state refreshes the schedule again.
//
// The schedule is stored in the user defaults ("kZarnTVSchedule") as the reply's raw show
// dictionaries, trimmed to the show on air and the shows still to come, so that it survives a
// restart. A refresh is due at the start of the next show, or 30 s after a failed fetch; one refresh
// timer is held at most: a fetch that answers after another one armed the timer replaces it.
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

#include "Classes/api/RequestScope.h"
#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnError.h"
#include "Classes/tv/TVRequests.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

class ZarnTVShow;

inline constexpr std::string_view kZarnTVScheduleUpdatedNotification = "kZarnTVScheduleUpdatedNotification";
inline constexpr std::string_view kZarnTVWiFiOnlyLimitationStatusHasChangedNotification =
    "kZarnTVWiFiOnlyLimitationStatusHasChangedNotification";
inline constexpr std::string_view kZarnTVScheduleKey = "kZarnTVSchedule";

class ZarnTVCoordinator : public std::enable_shared_from_this<ZarnTVCoordinator> {
public:
  static constexpr std::string_view kChannelId = tvrequests::kChannelId;
  static constexpr double kPullUpBarHeight = 50.0;
  static constexpr double kRetryDelay = 30.0;
  // streamType
  static constexpr int kStreamTypeUnset = 0;
  static constexpr int kStreamTypeHLS = 1;
  static constexpr int kStreamTypeSmooth = 2;
  // playerType: 0 the channel's AV player opens the stream; 1 a Smooth Streaming stream nothing opens.
  static constexpr int kPlayerTypeAV = 0;
  static constexpr int kPlayerTypeSmooth = 1;

  using Shows = std::vector<std::shared_ptr<ZarnTVShow>>;
  using ScheduleSuccess = std::function<void(const Shows& remaining)>;
  using ScheduleFailure = std::function<void()>;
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

  // Fetches the schedule; on a usable reply stores the show on air and those to come (their null
  // members left out), posts kZarnTVScheduleUpdatedNotification and passes them to `success`. A
  // failed request, a reply without shows or a schedule the defaults refuse stores and posts
  // nothing and runs `failure`. One fetch is in flight at a time: a newer call supersedes it, and
  // the superseded call runs its `failure`. Either block may be empty.
  void refetchTVScheduleWithSuccessBlock(ScheduleSuccess success, ScheduleFailure failure);
  // Drops the held refresh timer, fetches the schedule and arms the next refresh; then asks for the
  // Wi-Fi rule.
  void restartScheduleUpdateTimer();
  // Replaces the stored schedule with `shows` (an array of show dictionaries); false, with the
  // stored one kept, when the defaults cannot hold or write it.
  bool saveSchedule(const ns::Value& shows);
  // The stored shows (dictionaries that are no show skipped); empty when nothing is stored.
  Shows schedule() const;
  // The first stored show, or none.
  std::shared_ptr<const ZarnTVShow> getCurrentShow() const;
  // Asks for the channel's renditions and keeps the first usable HTTP Live Streaming or Smooth
  // Streaming address. The handler learns the URL chosen; a reply without a usable rendition fails
  // with an error and keeps the earlier choice.
  void updateStreamUrlWithCompletionHandler(StreamUrlHandler handler);
  // Asks for the Wi-Fi rule; a change is kept and posted (kZarnTVWiFiOnlyLimitationStatusHasChanged...).
  // A failed request or a reply whose "success" is false keeps the rule as it was.
  void requestWiFiOnlyLimitationStatusWithCompletionHandler(WiFiRuleHandler handler);
  // The application became active.
  void enterForeground() { restartScheduleUpdateTimer(); }

  const std::optional<std::string>& streamUrl() const { return streamUrl_; }
  int streamType() const { return streamType_; }
  int playerType() const { return playerType_; }
  bool isWifiRequiredForZarnTV() const { return isWifiRequiredForZarnTV_; }
  // The armed refresh timer, or none.
  ns::Timer* scheduleUpdateTimer() const {
    return scheduleUpdateTimer_.isValid() ? scheduleUpdateTimer_.get() : nullptr;
  }

  // What the schedule reply leaves: the show on air (the last that started by `now`) and every
  // later one, in order; a show without a readable start counts as not started.
  static ns::Value remainingShows(const ns::Value& shows, ns::WallTime now);

private:
  // Creation: the first refresh, the stream address, the return-to-active observation.
  void start();
  void armRefresh(double seconds);
  void armRefreshAtNextStart(const Shows& remaining);
  void scheduleFetched(const ScheduleSuccess& success, const ns::Value& result);
  void scheduleFetchFailed(const zarn::Error& error);
  void renditionsArrived(const StreamUrlHandler& handler, const ns::Value& result);
  void renditionsFailed(const StreamUrlHandler& handler, const zarn::Error& error);
  void wifiRuleAnswered(const WiFiRuleHandler& handler, const ns::Value& reply);
  void wifiRuleFailed(const WiFiRuleHandler& handler, const zarn::Error& error);

  ns::TimerHandle scheduleUpdateTimer_;
  std::optional<std::string> streamUrl_;
  int streamType_ = kStreamTypeUnset;
  int playerType_ = kPlayerTypeAV;
  bool isWifiRequiredForZarnTV_ = false;
  ns::ObserverToken didBecomeActive_;
  // The schedule fetch in flight and the failure its caller gave.
  zarn::RequestTask scheduleFetch_;
  ScheduleFailure scheduleFailure_;
  zarn::RequestScope requests_;
};
