#pragma once
// The application's version and name, as the main bundle states them (the shell's browser and the
// video-event tracker read them).

#include <string>

namespace zarn {

// "CFBundleShortVersionString".
std::string applicationVersion();
// "CFBundleName".
std::string applicationName();

}  // namespace zarn
