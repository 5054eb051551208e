#include "Classes/model/DeviceTraits.h"

#include "platform/system/DeviceProfile.h"

namespace zarn {

bool DeviceTraits::isTabletIdiom() { return sys::currentDeviceProfile().idiom == sys::UserInterfaceIdiom::Pad; }

bool DeviceTraits::isDoubleDensityScreen() { return sys::currentDeviceProfile().scale >= 2.0; }

bool DeviceTraits::isTabletModel() { return sys::currentDeviceProfile().model.find("iPad") != std::string::npos; }

int DeviceTraits::imageQuality() {
  if (isTabletModel()) return 90;
  return isDoubleDensityScreen() ? 70 : 80;
}

bool DeviceTraits::doublesImageSizes() { return isDoubleDensityScreen() || isTabletModel(); }

}  // namespace zarn
