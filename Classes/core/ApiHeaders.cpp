/*
 * Picks the private API key setting for the current device: the high-density-or-tablet key when
 * the screen scale is at least 2, the model names a tablet, or the model string is empty;
 * otherwise the standard phone key.
 */
#include "Classes/core/ApiHeaders.h"

#include "Classes/core/DeviceTraits.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"

namespace zarn {

ns::Secret privateKeyForThisDevice() {
  const bool modelUnknown = ui::Device::currentDevice().model().empty();
  const bool highDensityOrTablet =
      DeviceTraits::isDoubleDensityScreen() || DeviceTraits::isTabletModel() || modelUnknown;
  return ns::Secret(ns::Settings::string(highDensityOrTablet ? kPrivateKeyHighDensityOrTabletSetting
                                                             : kPrivateKeyStandardPhoneSetting));
}

}  // namespace zarn
