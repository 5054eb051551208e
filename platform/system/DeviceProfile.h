#pragma once
// Which device the process runs as: its screen, idiom, model and system. Tests pick one with
// ui::useDeviceProfile (which also makes the main screen; the choice is reset with the other
// singletons between tests, back to the default, a 320 x 480 phone at scale 2); the device shell
// picks one at start. Code below the interface kit (image sizes, request headers) reads the
// profile here; views ask ui::Device and ui::Screen.
#include <string>
#include <string_view>

namespace sys {

enum class UserInterfaceIdiom { Phone, Pad };

struct ScreenSize {
  double width = 0;
  double height = 0;
};

struct DeviceProfile {
  ScreenSize screenSize;  // points, portrait
  double scale = 1;
  UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
  std::string model;    // "iPhone", "iPad"
  std::string machine;  // the hardware model name, "iPhone3,1"
  std::string systemName = "iPhone OS";
  std::string systemVersion = "6.1";
  std::string name = "Zarn Test Device";
  bool multitaskingSupported = true;

  static DeviceProfile phone320x480at1();
  static DeviceProfile phone320x480at2();
  static DeviceProfile phone320x568at2();
  static DeviceProfile pad768x1024at1();
  static DeviceProfile pad768x1024at2();
  // "phone-320x480@2" and the like, for the device shell; scale 0 when unknown.
  static DeviceProfile named(std::string_view name);
};

// The profile in force. Set through ui::useDeviceProfile, which makes the main screen to match.
const DeviceProfile& currentDeviceProfile();
void setCurrentDeviceProfile(const DeviceProfile& profile);

}  // namespace sys
