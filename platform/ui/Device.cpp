/*
 * Keeps the device's process state (main screen, external screens, the Device object and the
 * cached vendor identifier) in one DeviceState reached through a SingletonHolder. Device's answers
 * read the current profile on each call, so useDeviceProfile changes them at once and also builds
 * a new main screen. The screen functions edit the external list or a screen's size and post a
 * notification with the screen as sender and attachment. The vendor identifier is read from or
 * written to the library directory once per run, under a mutex.
 */
#include "platform/ui/Device.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Application.h"

namespace ui {

namespace {

Size screenSizeOf(const DeviceProfile& profile) { return {profile.screenSize.width, profile.screenSize.height}; }

struct DeviceState {
  std::shared_ptr<Screen> main =
      std::make_shared<Screen>(screenSizeOf(sys::currentDeviceProfile()), sys::currentDeviceProfile().scale);
  std::vector<std::shared_ptr<Screen>> external;
  Device device;
  std::mutex vendorIdentifierMutex;
  std::optional<std::string> vendorIdentifier;
};

DeviceState& state() {
  static ns::SingletonHolder<DeviceState> holder;
  return holder.get();
}

}  // namespace

void useDeviceProfile(const DeviceProfile& profile) {
  sys::setCurrentDeviceProfile(profile);
  // This is a new Screen object: pointers to the old one stay valid, but it no longer answers
  // isMainScreen.
  state().main = std::make_shared<Screen>(screenSizeOf(profile), profile.scale);
}

const DeviceProfile& currentDeviceProfile() { return sys::currentDeviceProfile(); }

Device& Device::currentDevice() { return state().device; }

UserInterfaceIdiom Device::userInterfaceIdiom() const { return sys::currentDeviceProfile().idiom; }
std::string Device::model() const { return sys::currentDeviceProfile().model; }
std::string Device::machineModel() const { return sys::currentDeviceProfile().machine; }
std::string Device::name() const { return sys::currentDeviceProfile().name; }
std::string Device::systemName() const { return sys::currentDeviceProfile().systemName; }
std::string Device::systemVersion() const { return sys::currentDeviceProfile().systemVersion; }
bool Device::isMultitaskingSupported() const { return sys::currentDeviceProfile().multitaskingSupported; }

namespace {

constexpr std::string_view kVendorIdentifierFile = "VendorIdentifier";

bool looksLikeUUID(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Dashes must sit at 8, 13, 18 and 23, with hex digits of either case elsewhere. The cast
    // keeps isxdigit off negative chars.
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

std::string Device::identifierForVendor() const {
  auto& s = state();
  // The lock is held across the file read and write, so concurrent first calls make one
  // identifier.
  std::lock_guard lock(s.vendorIdentifierMutex);
  if (s.vendorIdentifier) return *s.vendorIdentifier;
  const auto path = ns::libraryDirectory() / kVendorIdentifierFile;
  // The file is read once a run, before its only write: what a killed write left goes first, and
  // the identifier stored before it stays.
  ns::removeInterruptedWrites(path);
  // A file that cannot be read or does not hold a UUID gives a new identifier.
  if (auto stored = ns::readFile(path); stored && looksLikeUUID(*stored)) {
    s.vendorIdentifier = *stored;
  } else {
    s.vendorIdentifier = ns::uuidString();
    if (!ns::writeFileAtomically(path, *s.vendorIdentifier)) {
      ns::logf(ns::LogLevel::Warning, "The identifier for the vendor could not be kept; it lasts for this run");
    }
  }
  return *s.vendorIdentifier;
}

void Device::setOrientation(DeviceOrientation orientation) {
  // Setting the current orientation again posts nothing.
  if (orientation == orientation_) return;
  orientation_ = orientation;
  ns::NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification, this);
}

std::shared_ptr<Screen> Screen::mainScreen() { return state().main; }

std::vector<std::shared_ptr<Screen>> Screen::screens() {
  std::vector<std::shared_ptr<Screen>> all{state().main};
  for (const auto& s : state().external) all.push_back(s);
  return all;
}

std::shared_ptr<Screen> Screen::connectExternalScreen(Size size, double scale) {
  auto screen = std::make_shared<Screen>(size, scale);
  state().external.push_back(screen);
  ns::NotificationCenter::defaultCenter().post(UIScreenDidConnectNotification, screen.get(), nullptr, screen);
  return screen;
}

void Screen::disconnectExternalScreen(const std::shared_ptr<Screen>& screen) {
  auto& list = state().external;
  // A screen not in the list, including the main screen, is ignored without a notification.
  auto it = std::find(list.begin(), list.end(), screen);
  if (it == list.end()) return;
  list.erase(it);
  ns::NotificationCenter::defaultCenter().post(UIScreenDidDisconnectNotification, screen.get(), nullptr, screen);
}

void Screen::changeMode(const std::shared_ptr<Screen>& screen, Size size) {
  if (!screen) return;
  // Only the size changes; the scale stays.
  screen->size_ = size;
  ns::NotificationCenter::defaultCenter().post(UIScreenModeDidChangeNotification, screen.get(), nullptr, screen);
}

bool Screen::isMainScreen() const { return this == state().main.get(); }

Rect Screen::applicationFrame() const {
  Rect frame = bounds();
  if (isMainScreen() && !Application::sharedApplication().isStatusBarHidden()) {
    const double bar = Application::kStatusBarHeight;
    // Example: a 320 x 480 main screen with the bar shown gives {0, 20, 320, 460}. External
    // screens keep their full bounds.
    frame = Rect(0, bar, frame.width(), frame.height() - bar);
  }
  return frame;
}

}  // namespace ui
