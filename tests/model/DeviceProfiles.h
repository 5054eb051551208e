#pragma once
// The devices the entity tests size images for.

#include "platform/ui/Device.h"

namespace zarn::test {

struct DeviceCase {
  const char* label;
  ui::DeviceProfile profile;
};

// A phone-idiom build running on a tablet: not the tablet idiom, yet a tablet model.
inline ui::DeviceProfile phoneBuildOnTablet() {
  ui::DeviceProfile profile = ui::DeviceProfile::pad768x1024at1();
  profile.idiom = ui::UserInterfaceIdiom::Phone;
  return profile;
}

inline const DeviceCase kPhone{"phone", ui::DeviceProfile::phone320x480at1()};
inline const DeviceCase kRetinaPhone{"retina phone", ui::DeviceProfile::phone320x568at2()};
inline const DeviceCase kPhoneBuildOnTablet{"phone build on a tablet", phoneBuildOnTablet()};
inline const DeviceCase kTablet{"tablet", ui::DeviceProfile::pad768x1024at1()};
inline const DeviceCase kRetinaTablet{"retina tablet", ui::DeviceProfile::pad768x1024at2()};

inline void useDevice(const DeviceCase& device) { ui::useDeviceProfile(device.profile); }

}  // namespace zarn::test
