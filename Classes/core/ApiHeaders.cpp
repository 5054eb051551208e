#include "Classes/core/ApiHeaders.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"

namespace zarn {

ns::Secret privateKeyForThisDevice() {
  const double scale = ui::Screen::mainScreen()->scale();
  const std::string model = ui::Device::currentDevice().model();
  const bool highDensityOrTablet = scale >= 2.0 || model.empty() || model.find("iPad") != std::string::npos;
  return ns::Secret(ns::Settings::string(highDensityOrTablet ? kPrivateKeyHighDensityOrTabletSetting
                                                             : kPrivateKeyStandardPhoneSetting));
}

}  // namespace zarn
