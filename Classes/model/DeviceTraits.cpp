/*
 * Answers the device tests from the current device profile, read again on every call. imageTraits
 * reads the profile once and derives the tablet idiom, the doubling and the quality together.
 * imageQuality and doublesImageSizes each take one field from it.
 */
#include "Classes/model/DeviceTraits.h"

#include <string>

#include "platform/system/DeviceProfile.h"

namespace zarn {

namespace {

// Any model name that contains "iPad" counts, so an empty name is not a tablet model here.
bool modelIsTablet(const sys::DeviceProfile& profile) { return profile.model.find("iPad") != std::string::npos; }

// Example: scale 3.0 counts as double density, and scale 1.0 does not.
bool screenIsDoubleDensity(const sys::DeviceProfile& profile) { return profile.scale >= 2.0; }

}  // namespace

bool DeviceTraits::isTabletIdiom() { return sys::currentDeviceProfile().idiom == sys::UserInterfaceIdiom::Pad; }

bool DeviceTraits::isDoubleDensityScreen() { return screenIsDoubleDensity(sys::currentDeviceProfile()); }

bool DeviceTraits::isTabletModel() { return modelIsTablet(sys::currentDeviceProfile()); }

int DeviceTraits::imageQuality() { return imageTraits().quality; }

bool DeviceTraits::doublesImageSizes() { return imageTraits().doublesSizes; }

DeviceTraits::ImageTraits DeviceTraits::imageTraits() {
  const sys::DeviceProfile& profile = sys::currentDeviceProfile();
  const bool doubleDensity = screenIsDoubleDensity(profile);
  const bool tabletModel = modelIsTablet(profile);
  // A tablet model gets 90 whatever its scale. Otherwise a scale-2 phone gets 70 and a scale-1
  // phone gets 80.
  return {.tabletIdiom = profile.idiom == sys::UserInterfaceIdiom::Pad,
          .doublesSizes = doubleDensity || tabletModel,
          .quality = tabletModel     ? 90
                     : doubleDensity ? 70
                                     : 80};
}

}  // namespace zarn
