/*
 * Holds the process's current device profile in a singleton that starts as the 320 × 480 phone at
 * scale 2. The fixed profiles are built from screen size, scale, idiom, model and machine name;
 * every other field keeps the default DeviceProfile gives it.
 */
#include "platform/system/DeviceProfile.h"

#include <utility>

#include "platform/foundation/Singleton.h"

namespace sys {
namespace {

DeviceProfile make(ScreenSize size, double scale, UserInterfaceIdiom idiom, std::string model, std::string machine) {
  DeviceProfile p;
  p.screenSize = size;
  p.scale = scale;
  p.idiom = idiom;
  p.model = std::move(model);
  p.machine = std::move(machine);
  return p;
}

struct CurrentProfile {
  DeviceProfile profile = DeviceProfile::phone320x480at2();
};

CurrentProfile& current() {
  static ns::SingletonHolder<CurrentProfile> holder;
  return holder.get();
}

}  // namespace

DeviceProfile DeviceProfile::phone320x480at1() {
  return make({320, 480}, 1, UserInterfaceIdiom::Phone, "iPhone", "iPhone2,1");
}
DeviceProfile DeviceProfile::phone320x480at2() {
  return make({320, 480}, 2, UserInterfaceIdiom::Phone, "iPhone", "iPhone3,1");
}
DeviceProfile DeviceProfile::phone320x568at2() {
  return make({320, 568}, 2, UserInterfaceIdiom::Phone, "iPhone", "iPhone5,1");
}
DeviceProfile DeviceProfile::pad768x1024at1() {
  return make({768, 1024}, 1, UserInterfaceIdiom::Pad, "iPad", "iPad2,1");
}
DeviceProfile DeviceProfile::pad768x1024at2() {
  return make({768, 1024}, 2, UserInterfaceIdiom::Pad, "iPad", "iPad3,1");
}

// Names must match exactly; a name with other case or spacing falls through to the unknown
// profile.
DeviceProfile DeviceProfile::named(std::string_view name) {
  if (name == "phone-320x480@1") return phone320x480at1();
  if (name == "phone-320x480@2") return phone320x480at2();
  if (name == "phone-320x568@2") return phone320x568at2();
  if (name == "pad-768x1024@1") return pad768x1024at1();
  if (name == "pad-768x1024@2") return pad768x1024at2();
  // An unknown name such as "phone-320x480@3" gives a default profile with scale 0, which is how
  // callers tell it apart from a real one.
  DeviceProfile unknown;
  unknown.scale = 0;
  return unknown;
}

const DeviceProfile& currentDeviceProfile() { return current().profile; }

// Copies the profile into the singleton; later changes to the caller's argument do not reach it.
void setCurrentDeviceProfile(const DeviceProfile& profile) { current().profile = profile; }

}  // namespace sys
