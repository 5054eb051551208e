#pragma once
// The TV channel's coordinator. So far only what the shell asks of it is built: whether the channel
// is offered and the height of its docked bar. The schedule, its refresh, the stream and the Wi-Fi
// rule are not built yet (the creation says so in the log).

class ZarnTVCoordinator {
public:
  ZarnTVCoordinator();
  // The one coordinator, made on first use and kept for the process.
  static ZarnTVCoordinator& defaultCoordinator();
  // True exactly when the session's stored country code is "US" or "CA".
  bool isZarnTVLegit() const;
  // The docked TV bar's height: always 50 points.
  double pullUpBarHeight() const { return 50.0; }
};
