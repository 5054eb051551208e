#pragma once
// The device tests that size every catalogue image. Each is read from the device profile at the
// moment of use; nothing is cached, so a change of device profile shows at once.
//
// Note that the tablet idiom and the tablet model are different tests: a phone-idiom build on a
// tablet is not the tablet idiom, yet it is a tablet model.

namespace zarn {

class DeviceTraits {
public:
  // The interface idiom is the pad idiom.
  static bool isTabletIdiom();
  // The main screen's scale is at least 2.0.
  static bool isDoubleDensityScreen();
  // The device's model name contains "iPad".
  static bool isTabletModel();
  // The image quality asked of the image service: 90 on a tablet model, otherwise 70 on a
  // double-density screen and 80 on any other screen.
  static int imageQuality();
  // Whether sized images are doubled: a double-density screen or a tablet model.
  static bool doublesImageSizes();

  // The three tests an image size depends on, read from one look at the profile.
  struct ImageTraits {
    bool tabletIdiom = false;
    bool doublesSizes = false;
    int quality = 80;
  };
  static ImageTraits imageTraits();
};

}  // namespace zarn
