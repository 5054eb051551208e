#pragma once
// The channel's schedule: fetched from the service, trimmed to the show on air and the shows still
// to come, stored in the user defaults ("kZarnTVSchedule", the reply's raw show dictionaries
// without their null members) so that it survives a restart, and refreshed at the start of the
// next show, or 30 s after a failed fetch. The refresh timer is held here, one at most: a fetch
// that answers after another one armed the timer replaces it. When it fires, the host refreshes.
//
//   schedule_ = TVSchedule::create(weakHost);
//   schedule_->refresh();              // fetch now and arm the next refresh
//   TVSchedule::stored()               // what the last usable fetch left
//
// Main thread only: replies and timers arrive on the main run loop.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnError.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

class ZarnTVShow;

inline constexpr std::string_view kZarnTVScheduleUpdatedNotification = "kZarnTVScheduleUpdatedNotification";
inline constexpr std::string_view kZarnTVScheduleKey = "kZarnTVSchedule";

// What the schedule asks of the one who keeps it.
class TVScheduleHost {
public:
  virtual ~TVScheduleHost() = default;
  // The armed refresh time came (the next show starts, or a failed fetch waited its 30 s).
  virtual void scheduleRefreshDue() = 0;
};

class TVSchedule : public std::enable_shared_from_this<TVSchedule> {
public:
  static constexpr double kRetryDelay = 30.0;

  using Shows = std::vector<std::shared_ptr<ZarnTVShow>>;
  using Success = std::function<void(const Shows& remaining)>;
  using Failure = std::function<void()>;

  static std::shared_ptr<TVSchedule> create(std::weak_ptr<TVScheduleHost> host);
  explicit TVSchedule(std::weak_ptr<TVScheduleHost> host) : host_(std::move(host)) {}
  TVSchedule(const TVSchedule&) = delete;
  TVSchedule& operator=(const TVSchedule&) = delete;

  // Fetches the schedule; on a usable reply stores the show on air and those to come, posts
  // kZarnTVScheduleUpdatedNotification and passes them to `success`. A failed request, a reply
  // without shows or a schedule the defaults refuse stores and posts nothing and runs `failure`.
  // One fetch is in flight at a time: a newer call supersedes it, and the superseded call runs its
  // `failure`. Either block may be empty.
  void fetch(Success success, Failure failure);
  // Drops the held refresh timer, fetches and arms the next refresh: at the next start strictly
  // after now, in 30 s after a failure, none when every show has started.
  void refresh();
  // The armed refresh timer, or none.
  ns::Timer* refreshTimer() const { return refreshTimer_.isValid() ? refreshTimer_.get() : nullptr; }

  // Replaces the stored schedule with `shows` (an array of show dictionaries); false, with the
  // stored one kept, when the defaults cannot hold or write it.
  static bool save(const ns::Value& shows);
  // The stored shows (dictionaries that are no show skipped); empty when nothing is stored.
  static Shows stored();
  // The first stored show, or none.
  static std::shared_ptr<const ZarnTVShow> currentShow();
  // What a schedule reply leaves: the show on air (the last that started by `now`) and every
  // later one, in order; a show without a readable start counts as not started.
  static ns::Value remainingShows(const ns::Value& shows, ns::WallTime now);

private:
  void fetched(const Success& success, const ns::Value& result);
  void fetchFailed(const zarn::Error& error);
  void arm(double seconds);
  void armAtNextStart(const Shows& remaining);
  void refreshDue();

  std::weak_ptr<TVScheduleHost> host_;
  ns::TimerHandle refreshTimer_;
  // The fetch in flight and the failure its caller gave.
  zarn::RequestTask fetch_;
  Failure failure_;
};
