/*
 * Chooses which of two private-key settings to wrap in an ns::Secret, by screen density, tablet
 * model or an unknown model name.
 */
#include "Classes/api/ApiHeaders.h"

#include "Classes/model/DeviceTraits.h"
#include "platform/foundation/Settings.h"
#include "platform/system/DeviceProfile.h"

namespace zarn {

ns::Secret privateKeyForThisDevice() {
  // An empty model name counts as unknown and selects the high-density-or-tablet key.
  const bool modelUnknown = sys::currentDeviceProfile().model.empty();
  const bool highDensityOrTablet =
      DeviceTraits::isDoubleDensityScreen() || DeviceTraits::isTabletModel() || modelUnknown;
  return ns::Secret(ns::Settings::string(highDensityOrTablet ? kPrivateKeyHighDensityOrTabletSetting
                                                             : kPrivateKeyStandardPhoneSetting));
}

}  // namespace zarn
