/*
 * Classifies the device from its idiom, model string and screen scale. imageQuality gives 90 for
 * tablet models, 70 for other devices on screens of scale 2 or more, and 80 otherwise.
 * doublesImageSizes holds for either a dense screen or a tablet model.
 */
#include "Classes/core/DeviceTraits.h"

#include "platform/ui/Device.h"

namespace zarn {

bool DeviceTraits::isTabletIdiom() {
  return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
}

bool DeviceTraits::isDoubleDensityScreen() { return ui::Screen::mainScreen()->scale() >= 2.0; }

bool DeviceTraits::isTabletModel() { return ui::Device::currentDevice().model().find("iPad") != std::string::npos; }

int DeviceTraits::imageQuality() {
  if (isTabletModel()) return 90;
  return isDoubleDensityScreen() ? 70 : 80;
}

bool DeviceTraits::doublesImageSizes() { return isDoubleDensityScreen() || isTabletModel(); }

}  // namespace zarn
