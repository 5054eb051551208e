#pragma once
// On the manual clock the shell keeps zarn-service's clock with the application's, so that the TV
// schedule and the live stream move only as `wait` moves time: a run of hours takes seconds and
// repeats exactly. The shell tells the service each time its clock moves, through the service's
// test facility "PUT /control/clock?at=SECONDS" (service/ClockControl.h). This is the shell's
// doing, never the application's: the request goes over the transport directly, outside the
// device's network (it is the test bench's wire, there whether the device has a network or not).

#include <optional>
#include <string>

#include "platform/foundation/TimeTypes.h"

namespace zarn::shell {

class ServiceClock {
public:
  explicit ServiceClock(std::string serviceUrl) : serviceUrl_(std::move(serviceUrl)) {}

  // Sets the service's clock to `now` unless it stands there already. A service that does not
  // take it (not zarn-service) is told once on standard error, and no more.
  void follow(ns::WallTime now);

private:
  std::string serviceUrl_;
  std::optional<ns::WallTime> told_;
  bool refused_ = false;
};

}  // namespace zarn::shell
