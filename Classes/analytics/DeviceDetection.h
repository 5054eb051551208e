#pragma once
// The device family the measurement labels depend on.

#include <string>

class DeviceDetection {
public:
  // "iPhone_Family" for the phone idiom, "iPad_Family" for the pad idiom ("Unknown_Family" is kept
  // for any other idiom a device may one day answer).
  static std::string deviceFamily();
  // The labels' test: the phone family, every other family taking the tablet value.
  static bool isPhoneFamily() { return deviceFamily() == "iPhone_Family"; }
};
