/*
 * Wall time runs forward in real time from a start, or from construction when none is given, until
 * PUT /control/clock fixes it at a chosen instant; monotonic time is always the real steady clock.
 * All the clock's fields live in one shared State, and its mutex orders `set` from the route's
 * thread against `now` from other threads. Once set, the wall time stays fixed until the next set,
 * and it never resumes running.
 */
#include "service/ClockControl.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>

#include "service/Service.h"

namespace zarn::service {

struct ServiceClock::State {
  std::mutex mutex;
  ns::WallTime start;
  ns::MonoTime began;
  std::optional<ns::WallTime> setTo;
};

// The wall start and the steady base are taken together, so `now` equals the start plus the steady
// time elapsed since construction.
ServiceClock::ServiceClock(std::optional<ns::WallTime> start) : state_(std::make_shared<State>()) {
  state_->start =
      start.value_or(std::chrono::time_point_cast<ns::WallTime::duration>(std::chrono::system_clock::now()));
  state_->began = std::chrono::steady_clock::now();
}

ns::WallTime ServiceClock::now() const {
  std::lock_guard lock(state_->mutex);
  if (state_->setTo) return *state_->setTo;
  return state_->start +
         std::chrono::duration_cast<ns::WallTime::duration>(std::chrono::steady_clock::now() - state_->began);
}

// Intervals stay real: the service waits (a delayed reply) in real time, as its connections do.
ns::MonoTime ServiceClock::monotonicNow() const { return std::chrono::steady_clock::now(); }

void ServiceClock::set(ns::WallTime now) {
  std::lock_guard lock(state_->mutex);
  state_->setTo = now;
}

void addClockControl(Service& service, std::shared_ptr<ServiceClock> clock) {
  service.route("PUT", "/control/clock", [clock](const Request& request) {
    const std::string at = request.query("at").value_or("");
    double seconds = 0;
    const auto [end, ec] = std::from_chars(at.data(), at.data() + at.size(), seconds);
    // Accepts only a whole, finite, non-negative decimal: "12.5" passes, while "12s", "", "nan"
    // and "-1" answer 400.
    if (at.empty() || ec != std::errc() || end != at.data() + at.size() || !std::isfinite(seconds) || seconds < 0) {
      return Reply::failure("at takes the seconds since 1970", 400);
    }
    // `duration_cast` truncates the fraction to WallTime's tick.
    clock->set(
        ns::WallTime(std::chrono::duration_cast<ns::WallTime::duration>(std::chrono::duration<double>(seconds))));
    return Reply::text("", "text/plain", 204);
  });
}

}  // namespace zarn::service
