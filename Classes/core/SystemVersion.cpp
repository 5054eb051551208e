/*
 * Converts the device's system version string to a double through ns::doubleValue.
 */
#include "Classes/core/SystemVersion.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Device.h"

namespace zarn {

double systemVersionNumber() { return ns::doubleValue(ui::Device::currentDevice().systemVersion()); }

}  // namespace zarn
