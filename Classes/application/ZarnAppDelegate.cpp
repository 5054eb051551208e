/*
 * Runs the application's launch and lifecycle. Launch wires the shell services and builds the
 * window, with a splash over the root navigation controller and menu container. It then stops if
 * there is no connection; otherwise it authenticates, or, on a push launch with a stored country,
 * goes straight to the gate. didAuthenticate is the gate: it chooses the tutorial, the sign-in
 * screen or a plain splash dismissal, runs a one-off key cleanup and the music library matcher,
 * then opens a pending link. Lifecycle callbacks fan out to registered listeners, reauthenticate
 * once an interval has passed, and end an unauthenticated process when it is backgrounded. Push
 * registration turns the device token into text and keeps only the country channel and the test
 * channel subscribed.
 */
#include "Classes/application/ZarnAppDelegate.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/ConvivaHelper.h"
#include "Classes/application/AppNavigator.h"
#include "Classes/application/AppScreenHost.h"
#include "Classes/application/LinkRouter.h"
#include "Classes/application/ZarnTutorialViewController.h"
#include "Classes/application/menu/LeftMenuController.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "Classes/musiclibrary/MusicLibraryMatcherHolder.h"
#include "Classes/output/AirPlayDetector.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/ZMAuthentication.h"
#include "Classes/session/ZMSession.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/shell/QXAlertCenter.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/ShellStandardAlerts.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "Classes/shell/ZarnAlertView.h"
#include "Classes/signin/ZarnLoginViewController.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Keychain.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "platform/vendor/facebook/Session.h"
#include "platform/vendor/push/PushClient.h"

namespace {

// The playlist store hears the application's activity through this adapter, so that the store
// does not depend on the application layer.
class PlaylistStoreListener : public ApplicationListener {
public:
  // The store is held strongly, so a registered listener keeps the playlist store alive.
  explicit PlaylistStoreListener(std::shared_ptr<ZMPlaylistManager> store) : store_(std::move(store)) {}
  void appDidBecomeActive() override { store_->appDidBecomeActive(); }
  void appWillResign() override { store_->appWillResign(); }
  const std::shared_ptr<ZMPlaylistManager>& store() const { return store_; }

private:
  std::shared_ptr<ZMPlaylistManager> store_;
};

// Every breadcrumb in this file goes to the crash reporter's trail, marking how far launch and the
// gate got.
void breadcrumb(std::string text) { crash::Reporter::shared().leaveBreadcrumb(std::move(text)); }

ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }

// The "action_url" of a push payload when it is text.
std::optional<std::string> actionUrlOf(const ns::Value& payload) {
  // Anything other than an object with a string action_url gives nullopt; an empty string is
  // returned as it is and filtered later by takeActionUrl.
  if (!payload.is_object()) return std::nullopt;
  const auto it = payload.find("action_url");
  if (it == payload.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The user should see the sign-in landing screen: never signed in, signed out, and the last
// sign-out (or landing screen) more than 7 days ago.
bool userShouldSignIn() {
  auto& session = ZMSession::sharedInstance();
  return !session.hasEverLoggedInBefore() && !session.isLoggedIntoZARN() && session.beenLongTimeSinceLastLogout();
}

// Keys an older version kept its own sign-in under.
constexpr const char* kFacebookProfilePictureUrlKey = "kFacebookProfilePictureUrlKey";
constexpr const char* kFacebookServiceNameKey = "kFacebookServiceNameKey";
constexpr const char* kZarnUsernameKey = "kZarnUsernameKey";
constexpr const char* kFacebookNameKey = "kFacebookName";
constexpr const char* kFacebookSessionExpirationKey = "kFacebookSessionExpirationKey";
constexpr const char* kZarnServiceNameKey = "kZarnServiceNameKey";

}  // namespace

ZarnAppDelegate::ZarnAppDelegate() : linkRouter_(LinkRouter::create()) {}

// Returns null when the application's delegate is not a ZarnAppDelegate.
std::shared_ptr<ZarnAppDelegate> ZarnAppDelegate::current() {
  return std::dynamic_pointer_cast<ZarnAppDelegate>(ui::Application::sharedApplication().delegate());
}

// Returns false only when there is no connection at launch. At that point the window and splash
// are already up, only the spinner is hidden, and nothing authenticates.
bool ZarnAppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application& app, const ns::Value& launchOptions) {
  // The application's own wiring: the shell's alerts, analytics for the session and the requests,
  // the session (which hands the requests its context), the list screens' host, the navigator, the
  // in-app link road.
  zarn::installShellStandardAlerts();
  zarn::installAnalyticsManager();
  // The result is discarded: the call only makes sure the session singleton exists before the
  // hosts are installed.
  ZMSession::sharedInstance();
  // Both installs take a weak reference to the delegate, which works only if the delegate is
  // already owned by a shared_ptr.
  AppScreenHost::install(weak_from_this());
  AppNavigator::install(weak_from_this());
  // The application's links and the sign-in return links an in-app page hands over come back the
  // way the system would bring them back.
  zarn::UrlOpener::sharedOpener().setInAppHandler([weak = weak_from_this()](const std::string& url) {
    const auto self = weak.lock();
    return self && self->applicationOpenURL(ui::Application::sharedApplication(), url, {}, nullptr);
  });

  crash::Reporter::shared().enableWithAppIdentifier(ns::Settings::string("crashReporterAppIdentifier"));
  push::PushClient::shared().setApplicationId(ns::Settings::string("pushApplicationId"),
                                              ns::Secret(ns::Settings::string("pushClientKey")));
  // isLaunchingApp_ stays true until the first move to the background while authenticated. Until
  // then, becoming active leaves the root frame alone and reauthentication is skipped.
  isLaunchingApp_ = true;

  breadcrumb("Creating UIWindow. Setting up view hierarchy.");
  window_ = ui::Window::create(ui::Screen::mainScreen()->bounds());
  // The hierarchy is built before makeKeyAndVisible, so the window's first display already shows
  // the root controller and the splash.
  setupViewsHierarchy();
  window_->makeKeyAndVisible();
  window_->setHidden(false);

  breadcrumb("Starting AirPlayDetector");
  AirPlayDetector::defaultDetector().startMonitoring(window_);
  breadcrumb("Initializing ConvivaHelper");
  ConvivaHelper::ensureInit();

  // Audience measurement starts only here, with the connection of this moment.
  switch (getNetworkStatus()) {
    case sys::ReachableViaWWAN:
      AnalyticsManager::defaultManager().startComScoreWithConnectionType3G(kApplicationName);
      break;
    case sys::ReachableViaWiFi:
      AnalyticsManager::defaultManager().startComScoreWithConnectionTypeWiFi(kApplicationName);
      break;
    default:
      break;
  }

  breadcrumb("Initializing ZMPlaylistManager.");
  // The playlist store is wrapped so it hears activation and resignation through the same listener
  // list as everything else; shared_from_this needs the manager to be shared-owned.
  registerAppListener(std::make_shared<PlaylistStoreListener>(ZMPlaylistManager::defaultManager().shared_from_this()));

  // A long-lived monitor, separate from the throwaway one in getNetworkStatus, drives
  // internetAvailabilityChanged; the observer is registered only for this monitor as sender, and
  // its token is kept in observers_.
  connectionMonitor_ = sys::Reachability::reachabilityForInternetConnection();
  observers_.push_back(ns::NotificationCenter::defaultCenter().addObserver(
      sys::kReachabilityChangedNotification,
      ns::bindWeak(weak_from_this(), &ZarnAppDelegate::internetAvailabilityChanged), connectionMonitor_.get()));
  connectionMonitor_->startNotifier();
  // The status is read right after the notifier starts, and it decides below whether launch
  // continues.
  networkStatus_ = connectionMonitor_->currentReachabilityStatus();

  app.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);

  if (networkStatus_ == sys::NotReachable) {
    breadcrumb("No internet connection. Showing no connection alert...");
    zarn::ZarnAlertManager::defaultManager().showNoInternetAlert();
    // Only the spinner is hidden; the splash stays over the root view alongside the no-internet
    // alert.
    if (activityIndicator_) activityIndicator_->setHidden(true);
    return false;
  }

  // The remote-notification payload, or a null value when the options are not an object or lack
  // that key.
  const ns::Value payload =
      launchOptions.is_object() && launchOptions.contains(ui::UIApplicationLaunchOptionsRemoteNotificationKey)
          ? launchOptions.at(std::string(ui::UIApplicationLaunchOptionsRemoteNotificationKey))
          : ns::Value();
  if (payload.is_null()) {
    breadcrumb("App WAS NOT launched from a local or remote notification.");
    breadcrumb("Authenticating...");
    authenticate(std::nullopt);
    return true;
  }

  breadcrumb("App WAS launched from a remote or local notification.");
  if (defaults().stringForKey(kCountryCodeKey)) {
    // Kept as designed: a push launch with a known country goes straight to the gate.
    breadcrumb("Country code in user defaults. Skipping authentication.");
    // The action URL is stored before didAuthenticate, which opens it at its end.
    takeActionUrl(actionUrlOf(payload));
    didAuthenticate();
    registerForPushNotifications();
    return true;
  }
  breadcrumb("No country code in user defaults. Authenticating...");
  // A missing action_url becomes an empty string, which takeActionUrl ignores after a successful
  // authentication.
  authenticate(actionUrlOf(payload).value_or(""));
  return true;
}

// Success stores the action URL, runs the gate and registers for push. Failure only registers for
// push, so the splash stays up. Both are dropped if the delegate is gone.
void ZarnAppDelegate::authenticate(std::optional<std::string> actionUrl) {
  std::weak_ptr<ZarnAppDelegate> weak = weak_from_this();
  ZMSession::sharedInstance().authenticateWithSuccessBlock(
      [weak, actionUrl] {
        const auto self = weak.lock();
        if (!self) return;
        breadcrumb("Authentication succeeded.");
        if (actionUrl) self->takeActionUrl(actionUrl);
        self->didAuthenticate();
        self->registerForPushNotifications();
      },
      [weak](bool) {
        const auto self = weak.lock();
        if (!self) return;
        breadcrumb("Authentication failed!");
        self->registerForPushNotifications();
      });
}

void ZarnAppDelegate::takeActionUrl(const std::optional<std::string>& actionUrl) {
  // Only a nonempty URL replaces the stored one; nullopt or an empty string keeps any earlier URL.
  if (actionUrl && !actionUrl->empty()) urlToOpenWhenReady_ = *actionUrl;
}

void ZarnAppDelegate::setupViewsHierarchy() {
  const ui::Rect bounds = ui::Screen::mainScreen()->bounds();
  splashView_ = ui::ImageView::create(bounds);
  // A screen 568 points tall gets the taller launch image; every other height gets the default
  // image.
  splashView_->setImage(ui::Image::imageNamed(bounds.size.height == 568 ? "Default-568h@2x.png" : "Default@2x.png"));

  activityIndicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
  // The spinner is centred horizontally at three quarters of the splash's height, e.g. (160, 426)
  // on a 320 by 568 screen.
  activityIndicator_->setCenter(
      ui::Point{splashView_->frame().size.width / 2, splashView_->frame().size.height * 3 / 4});
  splashView_->addSubview(activityIndicator_);
  activityIndicator_->startAnimating();

  // The menu container becomes the root navigation controller's first controller, which is where
  // AppScreenHost::menuContainer looks for it.
  auto container = ZALeftMenuWithRightSliderViewController::create();
  myRootNav_ = zarn::RootNavigationController::create(container);
  myRootNav_->setNavigationBarHidden(true);

  // Phones get the left menu's phone interface; every other idiom gets the default one.
  auto menu = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone
                  ? LeftMenuController::create(LeftMenuController::kPhoneInterface)
                  : LeftMenuController::create();
  menu->setSelectionDelegate(container);
  container->setLeftViewController(menu);
  menuContainer_ = container;
  leftMenu_ = menu;
  container->setRightViewController(nullptr);

  window_->setRootViewController(myRootNav_);
  // Installs the home screen; the TV coordinator is made here, in every country.
  container->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
  myRootNav_->view()->addSubview(splashView_);
}

// A throwaway monitor reports the status at this instant; its notifier is stopped before the
// status is returned.
std::uint32_t ZarnAppDelegate::getNetworkStatus() const {
  const auto monitor = sys::Reachability::reachabilityForInternetConnection();
  monitor->startNotifier();
  const auto status = monitor->currentReachabilityStatus();
  monitor->stopNotifier();
  return status;
}

unsigned ZarnAppDelegate::applicationSupportedInterfaceOrientationsForWindow(ui::Application&, ui::Window*) {
  // Every orientation except upside-down.
  return ui::InterfaceOrientationMaskAllButUpsideDown;
}

// ---- The gate ----

void ZarnAppDelegate::didAuthenticate() {
  breadcrumb("Did authenticate");
  // isAuthenticated_ keeps applicationDidEnterBackground from ending the process.
  isAuthenticated_ = true;
  AnalyticsManager::defaultManager().endTimedEvent("application_authentication", "result", "success");
  if (splashView_) splashView_->setAlpha(1.0);

  auto& session = ZMSession::sharedInstance();
  // Credentials are renewed only when the silent connection attempt fails.
  if (!session.attemptSilentFacebookConnection()) {
    breadcrumb("Renewing Facebook credentials.");
    session.renewFacebookCredentials();
  }

  const std::string currentVersion = ns::Bundle::mainBundle().shortVersionString();
  // A version counts as new whenever the stored version differs, including when none is stored. It
  // is stored at once, so the tutorial shows once per version.
  const bool firstRunOfVersion = defaults().stringForKey(kVersionNumberKey) != currentVersion;
  if (firstRunOfVersion) defaults().setObject(currentVersion, kVersionNumberKey);

  // The tutorial is shown only when TV is legit and the version is new, and it dismisses the
  // splash when its presentation completes. Otherwise sign-in is shown, which dismisses the splash
  // too, or the splash is simply dismissed.
  if (ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit() && firstRunOfVersion) {
    auto tutorial = ZarnTutorialViewController::create();
    tutorial->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    myRootNav_->presentViewController(tutorial, true,
                                      ns::bindWeak(weak_from_this(), &ZarnAppDelegate::dismissSplashView));
  } else if (userShouldSignIn()) {
    showLoginScreen();
  } else if (splashView_ && activityIndicator_) {
    dismissSplashView();
  }

  // The old sign-in keys are cleared on every update or fresh install.
  if (isUpdateOrFreshInstall()) {
    breadcrumb("Removing stuff from 1 3 2 and below.");
    removeStuffFromVersion_1_3_2_AndBelow();
  }

  breadcrumb("Creating and running music library matcher.");
  // The matcher is kept by the delegate and installed globally before it runs.
  musicLibraryMatcher_ = MusicLibraryMatcher::create();
  zarn::installMusicLibraryMatcher(musicLibraryMatcher_);
  musicLibraryMatcher_->run();

  // openUrl is called with nullopt while a link is pending; the become-legit notification is
  // posted only when no link is pending.
  if (urlToOpenWhenReady_) {
    breadcrumb(fmt::format("We have a URL to open...opening \"{}\".", *urlToOpenWhenReady_));
    openUrl(std::nullopt);
  } else {
    ns::NotificationCenter::defaultCenter().post(kZarnTVBecomeLegitNotification);
  }
}

void ZarnAppDelegate::showLoginScreen() {
  // The login screen is wrapped in its own navigation controller and presented without animation;
  // the splash is dismissed when the presentation completes. The current time is stored as the
  // last-logout date, so showing the landing screen counts as a sign-out for the seven-day rule.
  auto login = ZarnLoginViewController::create();
  login->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
  auto navigation = zarn::RootNavigationController::create(login);
  myRootNav_->presentViewController(navigation, false, [weak = weak_from_this()] {
    const auto self = weak.lock();
    if (self && self->splashView_ && self->activityIndicator_) self->dismissSplashView();
  });
  defaults().setDate(ns::Clock::current().now(), kLastLogoutDateKey);
}

void ZarnAppDelegate::dismissSplashView() {
  // Local copies let the animation blocks work on these views even if the members are reset in the
  // meantime.
  auto splash = splashView_;
  auto indicator = activityIndicator_;
  if (!splash && !indicator) return;
  ui::View::animateWithDuration(
      kSplashDismissDuration,
      [splash, indicator] {
        if (splash) {
          splash->setAlpha(0);
          splash->setTransform(ui::AffineTransform::makeScale(kSplashDismissScale, kSplashDismissScale));
        }
        if (indicator) indicator->setAlpha(0);
      },
      [weak = weak_from_this()](bool) {
        const auto self = weak.lock();
        if (!self) return;
        if (self->activityIndicator_) {
          self->activityIndicator_->removeFromSuperview();
          self->activityIndicator_.reset();
        }
        if (self->splashView_) {
          self->splashView_->removeFromSuperview();
          self->splashView_.reset();
        }
      });
}

// ---- Links and push notifications received while running ----

// ---- Lifecycle ----

void ZarnAppDelegate::registerAppListener(const std::shared_ptr<ApplicationListener>& listener) {
  // Null listeners and duplicates, compared by pointer, are ignored, so each listener hears each
  // event once.
  if (!listener || std::find(appListeners_.begin(), appListeners_.end(), listener) != appListeners_.end()) return;
  appListeners_.push_back(listener);
}

void ZarnAppDelegate::unregisterAppListener(const std::shared_ptr<ApplicationListener>& listener) {
  // Removes every entry equal to listener; a listener that was never registered leaves the list
  // unchanged.
  std::erase(appListeners_, listener);
}

void ZarnAppDelegate::notifyListeners(void (ApplicationListener::*callback)()) {
  // A listener may register another while hearing this: the copy keeps the walk sound.
  const auto listeners = appListeners_;
  // Listeners are called in registration order, on the snapshot taken above.
  for (const auto& listener : listeners) ((*listener).*callback)();
}

void ZarnAppDelegate::applicationDidBecomeActive(ui::Application&) {
  notifyListeners(&ApplicationListener::appDidBecomeActive);
  // After the first background, the root view is placed 20 points below the top of the screen,
  // with its height reduced by 20.
  if (!isLaunchingApp_ && myRootNav_) {
    const ui::Size screen = ui::Screen::mainScreen()->bounds().size;
    myRootNav_->view()->setFrame(ui::Rect(0, 20, screen.width, screen.height - 20));
  }
  facebook::Session::activeSession().handleDidBecomeActive();
  reauthenticateWhenDue();
}

void ZarnAppDelegate::reauthenticateWhenDue() {
  const auto last = defaults().dateForKey(kLastAuthenticationDateKey);
  // There is no reauthentication without a stored date, during launch, or while the app was woken
  // by a push.
  if (!last || isLaunchingApp_ || wakenUpByPush_) return;
  // The due time is the last authentication plus kReauthenticationInterval seconds; with an
  // interval of 3600, a last date t makes it due at t + 3600 s.
  const auto due = *last + std::chrono::seconds(static_cast<long>(kReauthenticationInterval));
  if (due > ns::Clock::current().now()) return;
  // Only success does anything, by posting the become-legit notification; failure is ignored.
  ZMSession::sharedInstance().authenticateWithSuccessBlock(
      [] { ns::NotificationCenter::defaultCenter().post(kZarnTVBecomeLegitNotification); }, [](bool) {});
}

void ZarnAppDelegate::applicationWillResignActive(ui::Application&) {
  // Resigning clears the push flag, so the next activation may reauthenticate.
  wakenUpByPush_ = false;
  notifyListeners(&ApplicationListener::appWillResign);
}

void ZarnAppDelegate::applicationDidEnterBackground(ui::Application& app) {
  if (!isAuthenticated_) {
    // Kept as designed: an unauthenticated process ends, so the next start runs the whole launch.
    applicationWillTerminate(app);
    app.terminate(0);
    return;
  }
  // The app stops counting as launching only after an authenticated trip to the background.
  isLaunchingApp_ = false;
}

void ZarnAppDelegate::applicationWillTerminate(ui::Application&) {
  // Clearing observers_ drops the reachability observation registered at launch.
  observers_.clear();
  facebook::Session::activeSession().close();
  AnalyticsManager::defaultManager().applicationWillTerminate();
}

void ZarnAppDelegate::internetAvailabilityChanged(const ns::Notification& notification) {
  // The sender is the monitor that posted the notification; a null sender counts as no connection.
  const auto* monitor = static_cast<const sys::Reachability*>(notification.sender);
  networkStatus_ = monitor ? monitor->currentReachabilityStatus() : sys::NotReachable;
  switch (networkStatus_) {
    case sys::ReachableViaWWAN:
      breadcrumb("Connection changed to WWAN");
      AnalyticsManager::defaultManager().logConnectionChange3G();
      break;
    case sys::ReachableViaWiFi:
      breadcrumb("Connection changed to WiFi.");
      AnalyticsManager::defaultManager().logConnectionChangeWiFi();
      break;
    default:
      breadcrumb("Connection changed to NONE.");
      // Every drop to no connection shows the no-internet alert again.
      zarn::ZarnAlertManager::defaultManager().showNoInternetAlert();
      break;
  }
}

// ---- Push registration ----

void ZarnAppDelegate::registerForPushNotifications() {
  ui::Application::sharedApplication().registerForRemoteNotificationTypes(
      ui::RemoteNotificationTypeBadge | ui::RemoteNotificationTypeSound | ui::RemoteNotificationTypeAlert);
}

// Each byte becomes two lowercase hex digits, e.g. {0x0a, 0xff} gives "0aff".
std::string ZarnAppDelegate::deviceTokenText(const std::vector<std::uint8_t>& token) {
  std::string text;
  text.reserve(token.size() * 2);
  for (const auto byte : token) text += fmt::format("{:02x}", byte);
  return text;
}

void ZarnAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application&, const std::vector<std::uint8_t>& token) {
  // An empty token is only logged; nothing is registered or subscribed.
  if (token.empty()) {
    breadcrumb("didRegisterForRemoteNotifictions called with empty device token");
    return;
  }
  // The test user gets the hex text, while the push client gets the raw bytes.
  ZarnTestUser::defaultTestUser().setDeviceToken(deviceTokenText(token));
  push::PushClient::shared().setDeviceTokenFromData(
      std::string_view(reinterpret_cast<const char*>(token.data()), token.size()));
  const std::string country = ZMSession::sharedInstance().countryCode();
  // Without a country code, no channel is subscribed.
  if (country.empty()) return;
  subscribeToCountryChannel(country);
}

void ZarnAppDelegate::subscribeToCountryChannel(const std::string& country) {
  auto& client = push::PushClient::shared();
  // After the country subscription succeeds, the current channel list is fetched and every channel
  // other than the country and the test channel is unsubscribed. The debug push tags are cleared
  // at once, without waiting for that list.
  client.subscribeToChannelInBackground(country, [country](bool succeeded, const std::optional<push::Error>& error) {
    if (!succeeded || error) return;
    push::PushClient::shared().getSubscribedChannelsInBackground(
        [country](const std::vector<std::string>& channels, const std::optional<push::Error>& error) {
          if (channels.empty() || error) return;
          for (const auto& channel : channels) {
            if (channel == country || channel == kZarnPushTestChannel) continue;
            push::PushClient::shared().unsubscribeFromChannelInBackground(channel, {});
          }
        });
    ZarnTestUser::defaultTestUser().clearAllDebugPushTags();
  });
}

void ZarnAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                                                  const ui::ApplicationError& error) {
  ns::logf("Failed to register for remote notifications with error: {}", error.localizedDescription);
}

void ZarnAppDelegate::hideQXAlertModalView() { zarn::hideQXAlertModalView(); }

void ZarnAppDelegate::unhideQXAlertModalView() { zarn::unhideQXAlertModalView(); }

// ---- Older operations ----

void ZarnAppDelegate::determineIfFreshInstallOrUpgrade() {
  // A missing country code marks a fresh install. Otherwise, a stored last-launched version that
  // differs from the bundle version marks an update. In both cases the bundle version is stored;
  // an unchanged version returns without writing anything.
  const std::string bundleVersion =
      ns::stringForKey(ns::Bundle::mainBundle().infoDictionary(), "CFBundleVersion").value_or("");
  if (!defaults().stringForKey(kCountryCodeKey)) {
    isFreshInstall_ = true;
  } else {
    if (defaults().stringForKey(kLastLaunchedVersionKey) == bundleVersion) return;
    isFirstLaunchAfterUpdate_ = true;
  }
  defaults().setObject(bundleVersion, kLastLaunchedVersionKey);
  defaults().synchronize();
}

void ZarnAppDelegate::removeStuffFromVersion_1_3_2_AndBelow() {
  // The old profile-picture key marks a sign-in kept by an older version: its Facebook keys are
  // removed and the keychain item under the Facebook service name is deleted.
  if (defaults().hasKey(kFacebookProfilePictureUrlKey)) {
    const std::string facebookUser = defaults().stringForKey(kFacebookServiceNameKey).value_or("");
    for (const char* key :
         {kZarnUsernameKey, kFacebookNameKey, kFacebookProfilePictureUrlKey, kFacebookSessionExpirationKey}) {
      defaults().removeObjectForKey(key);
    }
    defaults().synchronize();
    sys::Keychain::deleteGenericPassword(kFacebookServiceNameKey, facebookUser);
  }
  // A stored username has its key removed and its keychain password under the service name
  // deleted.
  if (const auto username = defaults().stringForKey(kZarnUsernameKey)) {
    defaults().removeObjectForKey(kZarnUsernameKey);
    defaults().synchronize();
    sys::Keychain::deleteGenericPassword(kZarnServiceNameKey, *username);
  }
}

void ZarnAppDelegate::promptForUpdateNotes() {
  // The prompt is logged as a timed event, which the completion ends with viewed set to true only
  // for button index 1.
  AnalyticsManager::defaultManager().logEvent("releaseNotes_prompt", true);
  auto alert = zarn::ZarnAlertView::create(
      ns::localizedString("ReleaseNotes_Alert_Header"), ns::localizedString("ReleaseNotes_Alert_Message"), {},
      ns::localizedString("ReleaseNotes_Alert_Cancel"), {ns::localizedString("ReleaseNotes_Alert_OK")});
  alert->showWithCompletion([](int buttonIndex) {
    AnalyticsManager::defaultManager().endTimedEventWithParameters("releaseNotes_prompt",
                                                                   ns::Value{{"viewed", buttonIndex == 1}});
  });
}
