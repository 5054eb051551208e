/*
 * Converts the device profile's system version text to a number through ns::doubleValue.
 */
#include "Classes/model/SystemVersion.h"

#include "platform/foundation/Value.h"
#include "platform/system/DeviceProfile.h"

namespace zarn {

double systemVersionNumber() { return ns::doubleValue(sys::currentDeviceProfile().systemVersion); }

}  // namespace zarn
