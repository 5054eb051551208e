#pragma once
// The TV channel's coordinator. So far only what the shell and the measurement ask of it is built:
// whether the channel is offered, the height of its docked bar and the show on air (always none
// until the schedule is). The schedule, its refresh, the stream and the Wi-Fi rule are not built yet
// (the creation says so in the log).

#include <memory>

class ZarnTVShow;

class ZarnTVCoordinator {
public:
  ZarnTVCoordinator();
  // The one coordinator, made on first use and kept for the process.
  static ZarnTVCoordinator& defaultCoordinator();
  // True exactly when the session's stored country code is "US" or "CA".
  bool isZarnTVLegit() const;
  // The docked TV bar's height: always 50 points.
  double pullUpBarHeight() const { return 50.0; }
  // The show on air: the first stored show of the schedule. No schedule is stored yet, so none.
  std::shared_ptr<const ZarnTVShow> getCurrentShow() const { return nullptr; }
};
