#pragma once
// The application delegate: the one object that owns the main window, the launch splash, the root
// navigation controller over the sliding-menu container, the internet reachability monitor and the
// state of the launch. Everything here runs on the main thread.
//
// Launch (applicationDidFinishLaunchingWithOptions), in order: the crash reporter and the push
// client get their identities (settings "crashReporterAppIdentifier", "pushApplicationId",
// "pushClientKey"); the window, the splash and the container with entry 0 installed; the window
// made key and visible; the wireless-route watcher, the video-quality client, audience measurement
// (only when the network is up: "3G" on mobile data, "wifi" on Wi-Fi), the playlist store; the
// reachability monitor. Without a network: the no-internet alert, the splash's spinner hidden, and
// the launch answers false with nothing further (a later network does not resume it). A launch
// from a push notification with a stored "country_code" skips the authentication; otherwise the
// start-up authentication runs, and its success runs the gate (didAuthenticate). Push registration
// follows either outcome.
//
// The gate picks the first screen: on the first run of a new short version where the TV channel is
// offered, the tutorial (the splash goes when it is presented); otherwise the sign-in landing
// screen when the user never signed in, is signed out and signed out (or saw it) more than 7 days
// ago; else the home screen under the splash, which then goes at once. Then the music-library
// matcher runs, and the waiting link opens, or "kZarnTVBecomeLegitNotification" is posted.
//
// Lifecycle: becoming active tells the listeners, and once the launch is over (the first move of an
// authenticated process into the background) moves the root view below the status bar and
// re-authenticates when the last authentication is a day old or older (not after a push). Going to
// the background before any authentication ends the process (Application::terminate(0)).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/shell/ApplicationListener.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"

namespace ui {
class ActionSheetDelegate;
class ActivityIndicatorView;
class ImageView;
class NavigationController;
class ViewController;
class Window;
}  // namespace ui
class LeftMenuController;
class LinkRouter;
class MusicLibraryMatcher;
class ZALeftMenuWithRightSliderViewController;
class Playlist;

class ZarnAppDelegate : public ui::ApplicationDelegate, public std::enable_shared_from_this<ZarnAppDelegate> {
public:
  // Breadcrumbs, log and user-defaults texts of the launch and the gate.
  static constexpr const char* kApplicationName = "ZARN";
  static constexpr const char* kVersionNumberKey = "version_number";
  static constexpr const char* kLastLaunchedVersionKey = "lastLaunchedVersion";
  static constexpr double kReauthenticationInterval = 86400;  // one day, in seconds
  static constexpr double kSplashDismissDuration = 0.3;
  static constexpr double kSplashDismissScale = 1.8;
  // The setting that holds the address of the product's Twitter page.
  static constexpr const char* kTwitterPageSetting = "twitterPageUrl";

  ZarnAppDelegate();
  static std::shared_ptr<ZarnAppDelegate> create() { return std::make_shared<ZarnAppDelegate>(); }
  // The shared application's delegate when it is a ZarnAppDelegate.
  static std::shared_ptr<ZarnAppDelegate> current();

  // The platform's calls.
  bool applicationDidFinishLaunchingWithOptions(ui::Application& app, const ns::Value& launchOptions) override;
  void applicationDidBecomeActive(ui::Application& app) override;
  void applicationWillResignActive(ui::Application& app) override;
  void applicationDidEnterBackground(ui::Application& app) override;
  void applicationWillTerminate(ui::Application& app) override;
  bool applicationOpenURL(ui::Application& app, const std::string& url, const std::string& sourceApplication,
                          const ns::Value& annotation) override;
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app,
                                                                   const std::vector<std::uint8_t>& token) override;
  void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application& app,
                                                                   const ui::ApplicationError& error) override;
  void applicationDidReceiveRemoteNotification(ui::Application& app, const ns::Value& userInfo) override;
  // Every orientation but upside down, for every window.
  unsigned applicationSupportedInterfaceOrientationsForWindow(ui::Application& app, ui::Window* window) override;

  // The launch's pieces.
  void setupViewsHierarchy();
  // A fresh look at the internet connection: 0 none, 1 mobile data, 2 Wi-Fi.
  std::uint32_t getNetworkStatus() const;
  bool isInternetReachable() const { return getNetworkStatus() != 0; }

  // The gate (after a successful authentication, or a push launch with a stored country code).
  void didAuthenticate();
  void showLoginScreen();
  // Fades and enlarges the splash away in 0.3 s, then removes it and its spinner.
  void dismissSplashView();

  // Links (ZarnAppDelegateLinks.cpp). applicationOpenURL hands a link beginning "fb" to the
  // Facebook session (its answer is returned) and Google's sign-in return link to the Google+
  // sign-in; every other link goes to openUrl. The older entry, applicationHandleOpenURL, is openUrl
  // alone (the platform delivers links through applicationOpenURL). openUrl takes a link (none: the
  // waiting one): before the authentication it becomes the waiting link (a newer one replaces it)
  // and answers false; afterwards the link router (LinkRouter.h) routes it.
  bool applicationHandleOpenURL(ui::Application& app, const std::string& url);
  bool openUrl(const std::optional<std::string>& url);
  // Plays through the navigator (Classes/shell/Navigator.h).
  void playPlaylist(const std::shared_ptr<Playlist>& playlist, std::size_t startingIndex, bool shuffled);
  // Plays a playlist of one video at once; a longer one asks for play-all or shuffle first.
  void showPlaylistPlaybackModePicker(const std::shared_ptr<Playlist>& playlist);
  // The product's Twitter page (the "twitterPageUrl" setting, asked for with MOBILE_APP=iOS) in
  // the in-app browser, presented from myRootNav under a black opaque bar whose Done button closes it.
  void showFollowTwitterView();
  // Closes that page, animated (nothing when it is not the one on show).
  void dismissFollowTwitterView();

  // Listeners: each object once, in registration order, kept for the process.
  void registerAppListener(const std::shared_ptr<ApplicationListener>& listener);
  void unregisterAppListener(const std::shared_ptr<ApplicationListener>& listener);
  const std::vector<std::shared_ptr<ApplicationListener>>& appListeners() const { return appListeners_; }

  // Reachability and push registration.
  void internetAvailabilityChanged(const ns::Notification& notification);
  void registerForPushNotifications();
  // The device token as the platform describes it, without "<", ">" and blanks: lower-case hex.
  static std::string deviceTokenText(const std::vector<std::uint8_t>& token);

  // The HUD alerts' modal view, for screens that must not be covered.
  void hideQXAlertModalView();
  void unhideQXAlertModalView();

  // Older operations, offered and not called along the launch.
  void determineIfFreshInstallOrUpgrade();
  bool isUpdateOrFreshInstall() const { return isFreshInstall_ || isFirstLaunchAfterUpdate_; }
  void removeStuffFromVersion_1_3_2_AndBelow();
  void promptForUpdateNotes();

  // State.
  std::shared_ptr<ui::Window> window() const { return window_; }
  std::shared_ptr<ui::NavigationController> myRootNav() const { return myRootNav_; }
  // The menu container at the bottom of myRootNav, and its left menu.
  std::shared_ptr<ZALeftMenuWithRightSliderViewController> menuContainer() const { return menuContainer_.lock(); }
  std::shared_ptr<LeftMenuController> leftMenu() const { return leftMenu_.lock(); }
  std::shared_ptr<ui::ImageView> splashView() const { return splashView_; }
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
  std::shared_ptr<MusicLibraryMatcher> musicLibraryMatcher() const { return musicLibraryMatcher_; }
  void setMusicLibraryMatcher(std::shared_ptr<MusicLibraryMatcher> matcher) {
    musicLibraryMatcher_ = std::move(matcher);
  }
  const std::optional<std::string>& urlToOpenWhenReady() const { return urlToOpenWhenReady_; }
  void setUrlToOpenWhenReady(std::optional<std::string> url) { urlToOpenWhenReady_ = std::move(url); }
  std::shared_ptr<sys::Reachability> connectionMonitor() const { return connectionMonitor_; }
  std::uint32_t networkStatus() const { return networkStatus_; }
  bool isAuthenticated() const { return isAuthenticated_; }
  bool isLaunchingApp() const { return isLaunchingApp_; }
  bool wakenUpByPush() const { return wakenUpByPush_; }
  bool isFreshInstall() const { return isFreshInstall_; }
  bool isFirstLaunchAfterUpdate() const { return isFirstLaunchAfterUpdate_; }

private:
  void authenticate(std::optional<std::string> actionUrl);
  // A non-empty "action_url" text of a push payload becomes the waiting link.
  void takeActionUrl(const std::optional<std::string>& actionUrl);
  void notifyListeners(void (ApplicationListener::*callback)());
  void reauthenticateWhenDue();
  void subscribeToCountryChannel(const std::string& country);

  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  std::uint32_t networkStatus_ = 0;
  bool isAuthenticated_ = false;
  std::shared_ptr<sys::Reachability> connectionMonitor_;
  bool isLaunchingApp_ = false;
  bool wakenUpByPush_ = false;
  bool isFreshInstall_ = false;
  bool isFirstLaunchAfterUpdate_ = false;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<MusicLibraryMatcher> musicLibraryMatcher_;
  std::optional<std::string> urlToOpenWhenReady_;
  std::shared_ptr<ui::ImageView> splashView_;
  std::shared_ptr<ui::NavigationController> myRootNav_;
  std::weak_ptr<ZALeftMenuWithRightSliderViewController> menuContainer_;
  std::weak_ptr<LeftMenuController> leftMenu_;
  std::shared_ptr<LinkRouter> linkRouter_;
  std::vector<std::shared_ptr<ApplicationListener>> appListeners_;
  std::vector<ns::ObserverToken> observers_;
  // The play-mode sheet's delegate, holding its playlist until a button is chosen.
  std::shared_ptr<ui::ActionSheetDelegate> playModeSheetDelegate_;
  // The Twitter page's navigation controller while it is presented.
  std::weak_ptr<ui::ViewController> followTwitterView_;
};
