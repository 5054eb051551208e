#pragma once
// The application's version and name, as the main bundle states them.

#include <string>

namespace zarn {

// "CFBundleShortVersionString".
std::string applicationVersion();
// "CFBundleName".
std::string applicationName();

}  // namespace zarn
