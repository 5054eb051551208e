#pragma once
// The device and its screens. Which device the process runs as is a device profile
// (platform/system/DeviceProfile.h): tests pick one with ui::useDeviceProfile (the choice is reset
// with the other singletons between tests, back to the default, a 320 x 480 phone at scale 2);
// the device shell picks one at start.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/DeviceProfile.h"
#include "platform/ui/Geometry.h"

namespace ui {

using UserInterfaceIdiom = sys::UserInterfaceIdiom;
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

using DeviceProfile = sys::DeviceProfile;

// Makes the process run as `profile`: the main screen, its scale and the device's answers.
void useDeviceProfile(const DeviceProfile& profile);
const DeviceProfile& currentDeviceProfile();

class Device {
public:
  static Device& currentDevice();

  UserInterfaceIdiom userInterfaceIdiom() const;
  std::string model() const;
  std::string localizedModel() const { return model(); }
  std::string machineModel() const;  // the hardware model name
  std::string name() const;
  std::string systemName() const;
  std::string systemVersion() const;
  bool isMultitaskingSupported() const;
  // The identifier for the vendor: a UUID in its text form (36 characters), made the first time it
  // is asked for and kept with the application's data, so it stays the same from run to run until
  // the application's data is removed. Any thread.
  std::string identifierForVendor() const;

  DeviceOrientation orientation() const { return orientation_; }
  // Turning the device (tests, the shell): posts "UIDeviceOrientationDidChangeNotification".
  void setOrientation(DeviceOrientation orientation);
  bool isGeneratingDeviceOrientationNotifications() const { return generating_ > 0; }
  void beginGeneratingDeviceOrientationNotifications() { ++generating_; }
  void endGeneratingDeviceOrientationNotifications() {
    if (generating_ > 0) --generating_;
  }

private:
  DeviceOrientation orientation_ = DeviceOrientation::Portrait;
  int generating_ = 0;
};

inline constexpr std::string_view UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
inline constexpr std::string_view UIScreenDidConnectNotification = "UIScreenDidConnectNotification";
inline constexpr std::string_view UIScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";
inline constexpr std::string_view UIScreenModeDidChangeNotification = "UIScreenModeDidChangeNotification";

class Screen {
public:
  Screen(Size size, double scale) : size_(size), scale_(scale) {}

  // The device's own screen, as the current profile makes it.
  static std::shared_ptr<Screen> mainScreen();
  // The main screen first, then connected external screens.
  static std::vector<std::shared_ptr<Screen>> screens();
  // An external display (tests, the shell): connecting posts "UIScreenDidConnectNotification",
  // disconnecting "UIScreenDidDisconnectNotification", with the screen as the attachment.
  static std::shared_ptr<Screen> connectExternalScreen(Size size, double scale = 1);
  static void disconnectExternalScreen(const std::shared_ptr<Screen>& screen);
  // The display switched to another mode (tests, the shell): the screen takes `size` and
  // "UIScreenModeDidChangeNotification" is posted with the screen as the attachment.
  static void changeMode(const std::shared_ptr<Screen>& screen, Size size);

  Rect bounds() const { return Rect(Point{}, size_); }
  double scale() const { return scale_; }
  // The bounds less the status bar (20 points at the top) while the main screen shows it.
  Rect applicationFrame() const;
  bool isMainScreen() const;
  std::shared_ptr<Screen> mirroredScreen() const { return nullptr; }

private:
  Size size_;
  double scale_;
};

}  // namespace ui
