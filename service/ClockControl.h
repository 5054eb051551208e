#pragma once
// zarn-service's clock, and the test facility that lets the device shell set it.
//
// The service runs on real time (from --start-at when given). A client on the manual clock (zarn
// --manual-clock) keeps the service with its own clock through
//   PUT /control/clock?at=SECONDS      (since 1970, UTC, a fraction allowed)
// after which the service's clock stands at that time until the next such request: the TV
// schedule and the live stream then move only as the client's time does, so that a run of hours
// takes seconds and repeats exactly. The route answers 204; a time that does not read as a number
// of seconds (or goes back before 1970) answers 400. The application itself never sends it.

#include <memory>
#include <optional>

#include "platform/foundation/Clock.h"

namespace zarn::service {

class Service;

class ServiceClock final : public ns::Clock {
public:
  // Real time from `start` (now when none), until set.
  explicit ServiceClock(std::optional<ns::WallTime> start = std::nullopt);

  ns::WallTime now() const override;
  ns::MonoTime monotonicNow() const override;
  // From now on the clock's wall time stands at `now` (and moves only when set again).
  void set(ns::WallTime now);

private:
  struct State;
  std::shared_ptr<State> state_;
};

// Installs PUT /control/clock, which sets `clock`.
void addClockControl(Service& service, std::shared_ptr<ServiceClock> clock);

}  // namespace zarn::service
