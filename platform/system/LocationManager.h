#pragma once
// The device's location services, headless. Nothing measures a position here: whether the
// services are on, what the user allowed, and every fix or failure come from outside (tests, the
// device shell) through LocationServices, and reach every manager that is updating, on the main
// thread. A manager keeps what its owner asked of it (the accuracy, each start and stop) for
// tests to read.
//
//   auto manager = sys::LocationManager::create();
//   manager->setDelegate(weakSelf);
//   manager->setDesiredAccuracy(sys::kLocationAccuracyBest);
//   if (sys::LocationManager::locationServicesEnabled()) manager->startUpdatingLocation();
//   ...
//   sys::LocationServices::deliverFix(fix);          // a test moves the device
//   sys::LocationServices::deliverFailure(sys::kLocationErrorDenied);

#include <memory>
#include <optional>

#include "platform/foundation/TimeTypes.h"

namespace sys {

// Desired accuracies in metres, as the platform names them.
inline constexpr double kLocationAccuracyBestForNavigation = -2;
inline constexpr double kLocationAccuracyBest = -1;
inline constexpr double kLocationAccuracyNearestTenMeters = 10;
inline constexpr double kLocationAccuracyHundredMeters = 100;
inline constexpr double kLocationAccuracyKilometer = 1000;

// Failure codes: the position is unknown for now (0), the user denied access (1).
inline constexpr int kLocationErrorLocationUnknown = 0;
inline constexpr int kLocationErrorDenied = 1;

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

// One fix: where, when it was measured and how precise it is (metres; negative when unknown).
struct LocationFix {
  double latitude = 0;
  double longitude = 0;
  ns::WallTime timestamp;
  double horizontalAccuracy = 0;
  double verticalAccuracy = 0;
};

class LocationManager;

class LocationManagerDelegate {
public:
  virtual ~LocationManagerDelegate() = default;
  // `previous` is the fix this manager delivered before, if any.
  virtual void locationManagerDidUpdateToLocation(LocationManager& manager, const LocationFix& fix,
                                                  const std::optional<LocationFix>& previous) {}
  virtual void locationManagerDidFailWithError(LocationManager& manager, int code) {}
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
  static std::shared_ptr<LocationManager> create();
  LocationManager() = default;

  // Whether the device's location services are switched on (a test sets it; on by default).
  static bool locationServicesEnabled();
  static AuthorizationStatus authorizationStatus();

  std::weak_ptr<LocationManagerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }

  // While updating, the manager hears every fix and failure the services deliver. Stopping a
  // manager that does not update is harmless. Main thread.
  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdatingLocation() const { return updating_; }
  // How often the owner started and stopped the updates.
  int startCount() const { return starts_; }
  int stopCount() const { return stops_; }
  // The last fix this manager delivered.
  const std::optional<LocationFix>& location() const { return last_; }

private:
  friend class LocationServices;
  void deliver(const LocationFix& fix);
  void fail(int code);

  std::weak_ptr<LocationManagerDelegate> delegate_;
  double desiredAccuracy_ = kLocationAccuracyBest;
  bool updating_ = false;
  int starts_ = 0, stops_ = 0;
  std::optional<LocationFix> last_;
};

// The device side: what the person allowed and where the device is. Reset with the singletons.
class LocationServices {
public:
  static void setEnabled(bool enabled);
  static void setAuthorizationStatus(AuthorizationStatus status);
  // A fix for every updating manager, delivered on the main thread (at once when called there).
  static void deliverFix(const LocationFix& fix);
  // A failure for every updating manager. Denying access (code 1) also sets the authorisation to
  // Denied, as the platform does when the person says no.
  static void deliverFailure(int code);
};

}  // namespace sys
