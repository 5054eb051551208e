/*
 * Reads the version and the name from the main bundle on every call.
 */
#include "Classes/model/ApplicationInfo.h"

#include "platform/foundation/Bundle.h"

namespace zarn {

std::string applicationVersion() { return ns::Bundle::mainBundle().shortVersionString(); }

std::string applicationName() { return ns::Bundle::mainBundle().bundleName(); }

}  // namespace zarn
