#pragma once
// The shared application: its delegate, state, status bar, URL opening, remote-notification
// registration and interaction blocking. The process's life events reach the delegate through
// ui::ApplicationLifecycle, which tests and the device shell call as the system would.
//
// Nothing here ends the process: terminate(status) runs the terminate hook, which by default only
// records the status (the device shell installs one that exits).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace ui {

class Application;
class ViewController;
class Window;

// Launch-option keys and notifications, with the platform's texts.
inline constexpr std::string_view UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr std::string_view UIApplicationLaunchOptionsSourceApplicationKey =
    "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr std::string_view UIApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";
inline constexpr std::string_view UIApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr std::string_view UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr std::string_view UIApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr std::string_view UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr std::string_view UIApplicationWillChangeStatusBarOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr std::string_view UIApplicationDidChangeStatusBarOrientationNotification =
    "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr std::string_view UIApplicationStatusBarOrientationUserInfoKey =
    "UIApplicationStatusBarOrientationUserInfoKey";

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, BlackTranslucent, BlackOpaque };

// The platform's orientation values.
enum class InterfaceOrientation : int { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
enum InterfaceOrientationMask : unsigned {
  InterfaceOrientationMaskPortrait = 1 << 1,
  InterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
  InterfaceOrientationMaskLandscapeRight = 1 << 3,
  InterfaceOrientationMaskLandscapeLeft = 1 << 4,
  InterfaceOrientationMaskLandscape = (1 << 3) | (1 << 4),
  InterfaceOrientationMaskAll = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4),
  InterfaceOrientationMaskAllButUpsideDown = (1 << 1) | (1 << 3) | (1 << 4),
};
inline bool isLandscape(InterfaceOrientation o) {
  return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}
inline unsigned maskOf(InterfaceOrientation o) { return 1u << static_cast<int>(o); }

enum RemoteNotificationType : unsigned {
  RemoteNotificationTypeNone = 0,
  RemoteNotificationTypeBadge = 1 << 0,
  RemoteNotificationTypeSound = 1 << 1,
  RemoteNotificationTypeAlert = 1 << 2,
  RemoteNotificationTypeNewsstandContentAvailability = 1 << 3,
};

struct ApplicationError {
  std::string domain;
  long code = 0;
  std::string localizedDescription;
};

// The application delegate. Every callback is optional (empty by default).
class ApplicationDelegate : public Responder {
public:
  virtual ~ApplicationDelegate() = default;
  // Launch options: an object with the UIApplicationLaunchOptions... keys (null when none).
  virtual bool applicationDidFinishLaunchingWithOptions(Application& app, const ns::Value& launchOptions) {
    return true;
  }
  virtual void applicationDidBecomeActive(Application& app) {}
  virtual void applicationWillResignActive(Application& app) {}
  virtual void applicationDidEnterBackground(Application& app) {}
  virtual void applicationWillEnterForeground(Application& app) {}
  virtual void applicationWillTerminate(Application& app) {}
  virtual bool applicationOpenURL(Application& app, const std::string& url, const std::string& sourceApplication,
                                  const ns::Value& annotation) {
    return false;
  }
  virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& app,
                                                                           const std::vector<std::uint8_t>& token) {}
  virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& app,
                                                                           const ApplicationError& error) {}
  virtual void applicationDidReceiveRemoteNotification(Application& app, const ns::Value& userInfo) {}
  virtual void applicationDidReceiveMemoryWarning(Application& app) {}
  virtual unsigned applicationSupportedInterfaceOrientationsForWindow(Application& app, Window* window) {
    return InterfaceOrientationMaskAllButUpsideDown;
  }
};

class Application : public Responder {
public:
  static Application& sharedApplication();
  // The end of the responder chain: the delegate.
  Responder* nextResponder() const override { return delegate_.get(); }
  static constexpr double kStatusBarHeight = 20;

  // The application keeps its delegate, as the process entry that made it does.
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
  ApplicationState applicationState() const { return state_; }

  // Opening links: each call is recorded; the answer comes from the handler (true by default).
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url) const;
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void setOpenURLHandler(std::function<bool(const std::string& url)> handler) { openURLHandler_ = std::move(handler); }

  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, bool animated = false) { statusBarHidden_ = hidden; }
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }
  InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
  // Posts the will-change notification (userInfo: the new orientation's number), then did-change.
  void setStatusBarOrientation(InterfaceOrientation orientation, bool animated = false);
  Rect statusBarFrame() const;
  // The main screen's bounds as the interface sees them: width and height exchanged while the
  // interface is turned to a landscape orientation.
  Rect interfaceBounds() const;

  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
  bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
  void setNetworkActivityIndicatorVisible(bool visible) { networkActivityIndicatorVisible_ = visible; }
  long applicationIconBadgeNumber() const { return badgeNumber_; }
  void setApplicationIconBadgeNumber(long number) { badgeNumber_ = number; }

  // Remote notifications: requests are recorded; the answer arrives through ApplicationLifecycle.
  void registerForRemoteNotificationTypes(unsigned types);
  void unregisterForRemoteNotifications();
  unsigned enabledRemoteNotificationTypes() const { return enabledRemoteNotificationTypes_; }
  const std::vector<unsigned>& remoteNotificationRegistrations() const { return registrations_; }

  void beginIgnoringInteractionEvents() { ++ignoringInteraction_; }
  void endIgnoringInteractionEvents() {
    if (ignoringInteraction_ > 0) --ignoringInteraction_;
  }
  bool isIgnoringInteractionEvents() const { return ignoringInteraction_ > 0; }

  // Windows made visible and still alive, oldest first; the key window.
  std::vector<std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }

  // Background tasks: identifiers from 1; ending one twice is harmless.
  std::size_t beginBackgroundTask(std::function<void()> expirationHandler = {});
  void endBackgroundTask(std::size_t identifier);
  std::size_t backgroundTaskCount() const { return backgroundTasks_.size(); }

  // Ends the process through the terminate hook (by default: recorded, nothing ends).
  void terminate(int status);
  void setTerminateHook(std::function<void(int status)> hook) { terminateHook_ = std::move(hook); }
  std::optional<int> terminationStatus() const { return terminationStatus_; }

private:
  friend class Window;
  friend class ApplicationLifecycle;
  void registerWindow(const std::shared_ptr<Window>& window);
  void makeKey(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  std::vector<std::string> openedURLs_;
  std::function<bool(const std::string&)> openURLHandler_;
  bool statusBarHidden_ = false;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
  bool idleTimerDisabled_ = false;
  bool networkActivityIndicatorVisible_ = false;
  long badgeNumber_ = 0;
  unsigned enabledRemoteNotificationTypes_ = 0;
  std::vector<unsigned> registrations_;
  int ignoringInteraction_ = 0;
  std::vector<std::weak_ptr<Window>> windows_;
  std::weak_ptr<Window> keyWindow_;
  std::vector<std::pair<std::size_t, std::function<void()>>> backgroundTasks_;
  std::size_t nextBackgroundTask_ = 1;
  std::function<void(int)> terminateHook_;
  std::optional<int> terminationStatus_;
};

// False while the application ignores interaction events: a person's touches then reach nothing.
inline bool touchesReachTheApplication() { return !Application::sharedApplication().isIgnoringInteractionEvents(); }

// The system's side of the application's life: tests and the device shell call these to deliver the
// events to the delegate (and post the matching notifications) in the platform's order.
class ApplicationLifecycle {
public:
  // Sets the delegate, delivers didFinishLaunchingWithOptions, then a launch URL (when the options
  // carry one and the launch answered true) and becoming active. Answers the launch's answer.
  static bool launch(std::shared_ptr<ApplicationDelegate> delegate, const ns::Value& launchOptions = nullptr);
  static void becomeActive();
  static void resignActive();
  // Resigns active first when active.
  static void enterBackground();
  // Enters the foreground, then becomes active.
  static void enterForeground();
  static void terminate();
  // Another application opens a link. While in the background the application comes forward for
  // it: it enters the foreground, gets the link, then becomes active.
  static bool openURL(const std::string& url, const std::string& sourceApplication = {},
                      const ns::Value& annotation = nullptr);
  static void registerForRemoteNotificationsSucceeded(const std::vector<std::uint8_t>& deviceToken);
  static void registerForRemoteNotificationsFailed(const ApplicationError& error);
  // A notification arrives. While in the background it was a person's tap on it: the application
  // enters the foreground, gets the notification, then becomes active.
  static void receiveRemoteNotification(const ns::Value& userInfo);
  // The delegate first, then the notification, then every live view controller.
  static void receiveMemoryWarning();
  // The device turned: when the key window's controller on show (the top presented one, else the
  // root) allows the orientation (shouldAutorotate, its supported orientations and the delegate's
  // for the window), it and its children get willRotate, the status bar turns (posting its
  // notifications), the controller's view takes the rotated geometry, then willAnimateRotation and
  // didRotateFrom. Answers whether the interface turned.
  static bool rotateInterfaceTo(InterfaceOrientation orientation, double duration = 0.3);
  // A full-window controller comes up in `window`: when neither it nor the delegate (for the
  // window) allows the interface's orientation, the interface turns to the way the device is held
  // when the controller allows it, else to the controller's preferred orientation for
  // presentation (the first allowed one when that is not allowed either), and the
  // controller's view takes that geometry; when the interface's orientation is allowed, the view
  // takes that orientation's geometry (turned already by an earlier status bar change, whatever
  // order a caller set them in). Answers the orientation turned from, if it turned.
  static std::optional<InterfaceOrientation> turnInterfaceForPresentation(ViewController& controller, Window& window);
  // `controller` shows again in `window` once what it presented is dismissed: when neither it nor
  // the delegate allows the interface's orientation (the interface turned while the presented
  // controller was up), the interface turns to one it allows and its view takes that geometry.
  static void turnInterfaceForReturn(ViewController& controller, Window& window);
};

}  // namespace ui
