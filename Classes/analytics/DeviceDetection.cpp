/*
 * Maps the current device's interface idiom to a family label; any idiom other than phone or pad
 * falls through to "Unknown_Family".
 */
#include "Classes/analytics/DeviceDetection.h"

#include "platform/ui/Device.h"

std::string DeviceDetection::deviceFamily() {
  switch (ui::Device::currentDevice().userInterfaceIdiom()) {
    case ui::UserInterfaceIdiom::Phone:
      return "iPhone_Family";
    case ui::UserInterfaceIdiom::Pad:
      return "iPad_Family";
  }
  return "Unknown_Family";
}
