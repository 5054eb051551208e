/*
 * Holds the process-wide application state and drives its lifecycle and interface rotation.
 * Application is a singleton that records opened URLs, remote notification registrations,
 * background tasks, termination and the status bar orientation, and holds windows weakly.
 * ApplicationLifecycle moves the shared application between Inactive, Active and Background,
 * calling the delegate and posting the matching notification on each step. URLs and remote
 * notifications that arrive in the background pass through a foreground transition. The rotation
 * functions pick an orientation from what the top controller and the delegate allow, turn the
 * status bar, and set the rotated bounds, centre and transform of full-window controller views.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

Application& Application::sharedApplication() {
  static ns::SingletonHolder<Application> holder;
  return holder.get();
}

bool Application::openURL(const std::string& url) {
  // Every URL is recorded, even one the handler refuses; without a handler the open counts as
  // successful.
  openedURLs_.push_back(url);
  return openURLHandler_ ? openURLHandler_(url) : true;
}

// Consults the same handler but records nothing.
bool Application::canOpenURL(const std::string& url) const { return openURLHandler_ ? openURLHandler_(url) : true; }

void Application::setStatusBarOrientation(InterfaceOrientation orientation, bool) {
  // Setting the current orientation again posts nothing.
  if (orientation == statusBarOrientation_) return;
  auto& center = ns::NotificationCenter::defaultCenter();
  ns::Value info = ns::Value::object();
  // The will notification carries the new orientation and the did notification the old one, under
  // the same key; the stored orientation changes between the two posts.
  info[std::string(UIApplicationStatusBarOrientationUserInfoKey)] = static_cast<int>(orientation);
  center.post(UIApplicationWillChangeStatusBarOrientationNotification, this, info);
  const auto old = statusBarOrientation_;
  statusBarOrientation_ = orientation;
  info[std::string(UIApplicationStatusBarOrientationUserInfoKey)] = static_cast<int>(old);
  center.post(UIApplicationDidChangeStatusBarOrientationNotification, this, info);
}

Rect Application::statusBarFrame() const {
  // A hidden bar has an empty frame.
  if (statusBarHidden_) return Rect();
  const Rect screen = Screen::mainScreen()->bounds();
  // Along the interface's top edge: the screen's right side for LandscapeRight, its left side for
  // LandscapeLeft, its bottom upside down.
  switch (statusBarOrientation_) {
    case InterfaceOrientation::LandscapeRight:
      // E.g. on a 320 by 480 screen with bar height h, LandscapeRight gives a strip h wide at x =
      // 320 - h, running the full height.
      return Rect(screen.width() - kStatusBarHeight, 0, kStatusBarHeight, screen.height());
    case InterfaceOrientation::LandscapeLeft:
      return Rect(0, 0, kStatusBarHeight, screen.height());
    case InterfaceOrientation::PortraitUpsideDown:
      return Rect(0, screen.height() - kStatusBarHeight, screen.width(), kStatusBarHeight);
    case InterfaceOrientation::Portrait:
      break;
  }
  return Rect(0, 0, screen.width(), kStatusBarHeight);
}

Rect Application::interfaceBounds() const {
  const Rect screen = Screen::mainScreen()->bounds();
  // Landscape swaps the screen's sides: 320 by 480 becomes 480 by 320.
  if (!isLandscape(statusBarOrientation_)) return screen;
  return Rect(0, 0, screen.height(), screen.width());
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
  // Each registration is kept in order; the enabled types reflect only the latest call, and
  // unregistering clears them without touching that history.
  registrations_.push_back(types);
  enabledRemoteNotificationTypes_ = types;
}

void Application::unregisterForRemoteNotifications() { enabledRemoteNotificationTypes_ = 0; }

void Application::registerWindow(const std::shared_ptr<Window>& window) {
  // Windows are held weakly; dead entries are pruned on each registration, and a window already
  // present is not added twice.
  std::erase_if(windows_, [](const auto& w) { return w.expired(); });
  for (const auto& w : windows_) {
    if (w.lock() == window) return;
  }
  windows_.push_back(window);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> result;
  for (const auto& w : windows_) {
    if (auto window = w.lock()) result.push_back(window);
  }
  return result;
}

std::size_t Application::beginBackgroundTask(std::function<void()> expirationHandler) {
  // Identifiers come from an increasing counter.
  const std::size_t id = nextBackgroundTask_++;
  backgroundTasks_.emplace_back(id, std::move(expirationHandler));
  return id;
}

void Application::endBackgroundTask(std::size_t identifier) {
  // Unknown identifiers are ignored; the expiration handler is dropped without being called.
  std::erase_if(backgroundTasks_, [&](const auto& task) { return task.first == identifier; });
}

void Application::terminate(int status) {
  // The status is recorded before the hook runs; without a hook nothing exits and only a log line
  // is written.
  terminationStatus_ = status;
  if (terminateHook_) {
    terminateHook_(status);
    return;
  }
  ns::logf(ns::LogLevel::Info, "***ui::Application: terminate({}) recorded; no terminate hook is installed", status);
}

// Lifecycle ---------------------------------------------------------------------------------------

namespace {

void post(std::string_view name) {
  // Each lifecycle notification is posted with the shared application as sender and no user info.
  ns::NotificationCenter::defaultCenter().post(name, &Application::sharedApplication());
}

}  // namespace

bool ApplicationLifecycle::launch(std::shared_ptr<ApplicationDelegate> delegate, const ns::Value& launchOptions) {
  auto& app = Application::sharedApplication();
  app.setDelegate(delegate);
  // The application stays Inactive while the delegate finishes launching.
  app.state_ = ApplicationState::Inactive;
  // The first screen shows dates in the user's locale: ICU's data for them is read meanwhile.
  ns::DateFormatter::prepareUserLocaleInBackground();
  // No delegate counts as a successful launch; the notification is posted whatever the delegate
  // returned.
  const bool launched = delegate ? delegate->applicationDidFinishLaunchingWithOptions(app, launchOptions) : true;
  post(UIApplicationDidFinishLaunchingNotification);
  if (launched) {
    // A launch URL reaches the delegate only after a successful launch; the state is Inactive
    // here, so openURL makes no foreground transition.
    const std::string url = ns::stringForKey(launchOptions, UIApplicationLaunchOptionsURLKey).value_or("");
    if (!url.empty()) {
      openURL(url, ns::stringForKey(launchOptions, UIApplicationLaunchOptionsSourceApplicationKey).value_or(""),
              nullptr);
    }
  }
  // Launch ends Active even when the delegate returned false.
  becomeActive();
  return launched;
}

void ApplicationLifecycle::becomeActive() {
  auto& app = Application::sharedApplication();
  // Repeated calls do nothing, so the delegate hears of activation only once.
  if (app.state_ == ApplicationState::Active) return;
  app.state_ = ApplicationState::Active;
  if (auto d = app.delegate()) d->applicationDidBecomeActive(app);
  post(UIApplicationDidBecomeActiveNotification);
}

void ApplicationLifecycle::resignActive() {
  auto& app = Application::sharedApplication();
  if (app.state_ != ApplicationState::Active) return;
  // Delegate and observers are told while the state still reads Active.
  if (auto d = app.delegate()) d->applicationWillResignActive(app);
  post(UIApplicationWillResignActiveNotification);
  app.state_ = ApplicationState::Inactive;
}

void ApplicationLifecycle::enterBackground() {
  auto& app = Application::sharedApplication();
  if (app.state_ == ApplicationState::Background) return;
  // From Active this resigns first, so the delegate sees resign and then background; from Inactive
  // it goes straight to Background.
  resignActive();
  app.state_ = ApplicationState::Background;
  if (auto d = app.delegate()) d->applicationDidEnterBackground(app);
  post(UIApplicationDidEnterBackgroundNotification);
}

void ApplicationLifecycle::enterForeground() {
  auto& app = Application::sharedApplication();
  // Only a backgrounded app comes forward: it passes through Inactive, then becomeActive calls the
  // delegate and posts.
  if (app.state_ != ApplicationState::Background) return;
  if (auto d = app.delegate()) d->applicationWillEnterForeground(app);
  post(UIApplicationWillEnterForegroundNotification);
  app.state_ = ApplicationState::Inactive;
  becomeActive();
}

void ApplicationLifecycle::terminate() {
  auto& app = Application::sharedApplication();
  // Only notifies; the state is left as it is.
  if (auto d = app.delegate()) d->applicationWillTerminate(app);
  post(UIApplicationWillTerminateNotification);
}

bool ApplicationLifecycle::openURL(const std::string& url, const std::string& sourceApplication,
                                   const ns::Value& annotation) {
  auto& app = Application::sharedApplication();
  auto d = app.delegate();
  // A URL arriving in the background first runs the will-enter-foreground step, reaches the
  // delegate while Inactive, and the app becomes active only afterwards.
  const bool fromBackground = app.state_ == ApplicationState::Background;
  if (fromBackground) {
    if (d) d->applicationWillEnterForeground(app);
    post(UIApplicationWillEnterForegroundNotification);
    app.state_ = ApplicationState::Inactive;
  }
  // Without a delegate the URL counts as not opened.
  const bool opened = d ? d->applicationOpenURL(app, url, sourceApplication, annotation) : false;
  if (fromBackground) becomeActive();
  return opened;
}

void ApplicationLifecycle::registerForRemoteNotificationsSucceeded(const std::vector<std::uint8_t>& deviceToken) {
  auto& app = Application::sharedApplication();
  if (auto d = app.delegate()) d->applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, deviceToken);
}

void ApplicationLifecycle::registerForRemoteNotificationsFailed(const ApplicationError& error) {
  auto& app = Application::sharedApplication();
  if (auto d = app.delegate()) d->applicationDidFailToRegisterForRemoteNotificationsWithError(app, error);
}

void ApplicationLifecycle::receiveRemoteNotification(const ns::Value& userInfo) {
  auto& app = Application::sharedApplication();
  // Same routing as openURL: a notification received in the background is delivered while
  // Inactive, then the app becomes active.
  const bool tappedInBackground = app.state_ == ApplicationState::Background;
  if (tappedInBackground) {
    if (auto d = app.delegate()) d->applicationWillEnterForeground(app);
    post(UIApplicationWillEnterForegroundNotification);
    app.state_ = ApplicationState::Inactive;
  }
  if (auto d = app.delegate()) d->applicationDidReceiveRemoteNotification(app, userInfo);
  if (tappedInBackground) becomeActive();
}

namespace {

// The rotated geometry of a full-window controller view: its bounds take the interface's width and
// height, less the status bar on the interface's top edge, and a rotation by the orientation's angle.
void applyOrientation(View& view, const Window& window, InterfaceOrientation orientation) {
  const Rect w = window.bounds();
  // A hidden status bar takes no space.
  const double bar = Application::sharedApplication().isStatusBarHidden() ? 0 : Application::kStatusBarHeight;
  double angle = 0;
  // Portrait: a 320 by 480 window with bar height h gives bounds 320 by 480 - h, centred at (160,
  // 240 + h/2), just below the bar.
  Size size{w.width(), w.height() - bar};
  Point center{w.midX(), w.midY() + bar / 2};
  switch (orientation) {
    case InterfaceOrientation::Portrait:
      break;
    case InterfaceOrientation::PortraitUpsideDown:
      angle = std::numbers::pi;
      center = {w.midX(), w.midY() - bar / 2};
      break;
    case InterfaceOrientation::LandscapeRight:
      angle = std::numbers::pi / 2;
      // Landscape swaps the sides and takes the bar from the width: LandscapeRight gives 480 by
      // 320 - h, centred at (160 - h/2, 240), turned a quarter turn.
      size = {w.height(), w.width() - bar};
      center = {w.midX() - bar / 2, w.midY()};
      break;
    case InterfaceOrientation::LandscapeLeft:
      angle = -std::numbers::pi / 2;
      size = {w.height(), w.width() - bar};
      center = {w.midX() + bar / 2, w.midY()};
      break;
  }
  // Bounds sit at the origin; the centre alone places the view in the window.
  view.setTransform(angle == 0 ? AffineTransform::identity() : AffineTransform::makeRotation(angle));
  view.setBounds(Rect(Point{}, size));
  view.setCenter(center);
}

// The interface orientation that shows the device's orientation upright, if it has one (a device
// turned left shows the interface's right side up).
std::optional<InterfaceOrientation> interfaceOrientationOfDevice() {
  // Device orientations with no interface equivalent give nullopt, and callers then leave the
  // interface as it is.
  switch (Device::currentDevice().orientation()) {
    case DeviceOrientation::Portrait:
      return InterfaceOrientation::Portrait;
    case DeviceOrientation::PortraitUpsideDown:
      return InterfaceOrientation::PortraitUpsideDown;
    case DeviceOrientation::LandscapeLeft:
      return InterfaceOrientation::LandscapeRight;
    case DeviceOrientation::LandscapeRight:
      return InterfaceOrientation::LandscapeLeft;
    default:
      return std::nullopt;
  }
}

// Where the interface turns for a controller that does not allow its present orientation: the way
// the device is held when the controller allows it, else the controller's preferred orientation,
// else the first one it allows.
InterfaceOrientation orientationToTurnTo(unsigned allowed, const ViewController& controller) {
  if (const auto held = interfaceOrientationOfDevice(); held && (allowed & maskOf(*held)) != 0) return *held;
  const InterfaceOrientation preferred = controller.preferredInterfaceOrientationForPresentation();
  if ((allowed & maskOf(preferred)) != 0) return preferred;
  // Fallback order when neither the held nor the preferred orientation is allowed.
  for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft,
                 InterfaceOrientation::LandscapeRight, InterfaceOrientation::PortraitUpsideDown}) {
    if ((allowed & maskOf(o)) != 0) return o;
  }
  // Reached only when allowed has none of the four bits; the preferred orientation is returned
  // even though it is not allowed.
  return preferred;
}

}  // namespace

void ViewController::attemptRotationToDeviceOrientation() {
  // Does nothing when the device orientation has no interface equivalent; rotateInterfaceTo may
  // still refuse.
  if (const auto held = interfaceOrientationOfDevice()) ApplicationLifecycle::rotateInterfaceTo(*held);
}

bool ApplicationLifecycle::rotateInterfaceTo(InterfaceOrientation orientation, double duration) {
  auto& app = Application::sharedApplication();
  const InterfaceOrientation old = app.statusBarOrientation();
  auto window = app.keyWindow();
  // Refuses without any callbacks when already in that orientation, or with no key window or no
  // root controller.
  if (orientation == old || !window || !window->rootViewController()) return false;
  // The controller on show decides; the whole hierarchy of the window turns with it.
  std::vector<std::shared_ptr<ViewController>> shown{window->rootViewController()};
  while (auto presented = shown.back()->presentedViewController()) shown.push_back(presented);
  // The chain of presented controllers is followed to its end, and that last controller decides.
  auto top = shown.back();
  unsigned allowed = top->supportedInterfaceOrientations();
  // The delegate's mask for the window narrows what the controller allows.
  if (auto d = app.delegate()) allowed &= d->applicationSupportedInterfaceOrientationsForWindow(app, window.get());
  if (!top->shouldAutorotate() || !(allowed & maskOf(orientation))) return false;
  auto everyController = [&](const std::function<void(ViewController&)>& step) {
    for (const auto& c : shown) c->forEachRotatingController(step);
  };
  // Every controller in the chain, and those it rotates, hears will-rotate before the status bar
  // turns, will-animate after the geometry changes, and did-rotate with the old orientation last.
  everyController([&](ViewController& c) { c.willRotateToInterfaceOrientation(orientation, duration); });
  app.setStatusBarOrientation(orientation);
  for (const auto& c : shown) {
    // Only loaded views sitting directly in the window are turned, form sheets excepted.
    if (c->isViewLoaded() && c->view()->superviewPointer() == window.get() &&
        c->modalPresentationStyle() != ModalPresentationStyle::FormSheet) {
      applyOrientation(*c->view(), *window, orientation);
    }
  }
  everyController([&](ViewController& c) { c.willAnimateRotationToInterfaceOrientation(orientation, duration); });
  everyController([&](ViewController& c) { c.didRotateFromInterfaceOrientation(old); });
  return true;
}

std::optional<InterfaceOrientation> ApplicationLifecycle::turnInterfaceForPresentation(ViewController& controller,
                                                                                       Window& window) {
  auto& app = Application::sharedApplication();
  // The delegate's mask narrows the controller's, as in rotateInterfaceTo.
  unsigned allowed = controller.supportedInterfaceOrientations();
  if (auto d = app.delegate()) allowed &= d->applicationSupportedInterfaceOrientationsForWindow(app, &window);
  const InterfaceOrientation current = app.statusBarOrientation();
  // An empty mask is treated as allowing anything; when the current orientation is allowed nothing
  // turns, but a non-portrait one is still applied to the incoming view.
  if (allowed == 0 || (allowed & maskOf(current)) != 0) {
    // The interface stays as it is, turned or not: the controller comes up in its geometry.
    if (current != InterfaceOrientation::Portrait) applyOrientation(*controller.view(), window, current);
    return std::nullopt;
  }
  const InterfaceOrientation target = orientationToTurnTo(allowed, controller);
  app.setStatusBarOrientation(target);
  applyOrientation(*controller.view(), window, target);
  // The orientation before the turn is returned; nullopt means no turn happened.
  return current;
}

void ApplicationLifecycle::turnInterfaceForReturn(ViewController& controller, Window& window) {
  auto& app = Application::sharedApplication();
  unsigned allowed = controller.supportedInterfaceOrientations();
  if (auto d = app.delegate()) allowed &= d->applicationSupportedInterfaceOrientationsForWindow(app, &window);
  // Turns only when the returning controller rejects the current orientation and allows some
  // other.
  if (allowed == 0 || (allowed & maskOf(app.statusBarOrientation())) != 0) return;
  const InterfaceOrientation target = orientationToTurnTo(allowed, controller);
  app.setStatusBarOrientation(target);
  // The status bar turns regardless; the view's geometry changes only if it is loaded and sits
  // directly in the window.
  if (controller.isViewLoaded() && controller.view()->superviewPointer() == &window) {
    applyOrientation(*controller.view(), window, target);
  }
}

void ApplicationLifecycle::receiveMemoryWarning() {
  auto& app = Application::sharedApplication();
  // The delegate hears first, then observers, then the view controllers.
  if (auto d = app.delegate()) d->applicationDidReceiveMemoryWarning(app);
  post(UIApplicationDidReceiveMemoryWarningNotification);
  ViewController::deliverMemoryWarning();
}

}  // namespace ui
