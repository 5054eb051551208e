// The delegate's link side: routing links to entities and opening them, and the playback helpers.
#include <charconv>

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMGooglePlus.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/session/ZMSession.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/shell/ModalWebViewController.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/shell/ZarnActionSheet.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "Classes/shell/ZarnAlertView.h"
#include "Classes/application/LinkClassifier.h"
#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/application/ZarnTutorialViewController.h"
#include "Classes/application/menu/LeftMenuController.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "platform/vendor/facebook/LegacyFacade.h"
#include "platform/vendor/facebook/Session.h"

namespace {

constexpr unsigned kVideosMenuEntry = 1;
constexpr unsigned kPlaylistsMenuEntry = 4;
constexpr std::int64_t kLinkedPlaylistType = 3;

bool isFacebookDeepLink(const std::string& link) {
  const auto facade = ZMSession::sharedInstance().facebookDeprecated();
  return facade && facade->handleOpenURL(link);
}

// Playlists with a numeric identifier live under "v1", the others under "v2".
bool readsAsNumber(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "/<version>/<kind>/<escaped identifier>.json?extended=true": the identifier stays one segment.
std::string entityPath(std::string_view version, std::string_view kind, const std::string& identifier) {
  return fmt::format("/{}/{}/{}.json?extended=true", version, kind, ns::escapePathSegment(identifier));
}

std::shared_ptr<ZALeftMenuWithRightSliderViewController> menuContainer(
    const std::shared_ptr<ui::NavigationController>& rootNav) {
  if (!rootNav || rootNav->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(rootNav->viewControllers().front());
}

std::shared_ptr<ZarnTVPullUpViewController> tvPanelUp() {
  if (!ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit()) return nullptr;
  const auto key = ui::Application::sharedApplication().keyWindow();
  return key ? std::dynamic_pointer_cast<ZarnTVPullUpViewController>(key->rootViewController()) : nullptr;
}

void presentPlayer(const std::shared_ptr<ui::ViewController>& from,
                   const std::shared_ptr<ZarnMoviePlayerController>& player) {
  player->view()->setBackgroundColor(ui::Color::blackColor());
  ui::Application::sharedApplication().setStatusBarHidden(true, false);
  if (from) from->presentViewController(player, true);
}

}  // namespace

bool ZarnAppDelegate::applicationOpenURL(ui::Application&, const std::string& url, const std::string& sourceApplication,
                                         const ns::Value& annotation) {
  // The Facebook and Google+ sign-ins return here.
  if (url.starts_with("fb")) return facebook::Session::activeSession().handleOpenURL(url);
  if (ZMGooglePlus::handleURL(url, sourceApplication, annotation)) return true;
  return openUrl(url);
}

bool ZarnAppDelegate::applicationHandleOpenURL(ui::Application&, const std::string& url) { return openUrl(url); }

bool ZarnAppDelegate::openUrl(const std::optional<std::string>& url) {
  if (!isAuthenticated_) {
    if (url) urlToOpenWhenReady_ = *url;
    return false;
  }
  if (!url && !urlToOpenWhenReady_) return false;
  std::string link = url ? *url : *urlToOpenWhenReady_;
  urlToOpenWhenReady_.reset();
  ns::logf("Open url: {}", link);

  const std::string domain = ns::Settings::string(kWebDomainSetting);
  auto kind = zarn::classifyLink(link, domain, isFacebookDeepLink(link));
  if (const auto* facebook = std::get_if<zarn::FacebookDeepLink>(&kind)) {
    if (!facebook->targetUrl) return false;
    link = *facebook->targetUrl;
    AnalyticsManager::defaultManager().setWatchBreadcrumbSource("Facebook");
    kind = zarn::classifyLink(link, domain, false);
  }
  if (std::holds_alternative<zarn::OtherLink>(kind)) {
    // Only what the system may open leaves; an in-app scheme never comes back in here.
    if (zarn::UrlOpener::routeFor(link) != zarn::UrlRoute::System) {
      ns::log(ns::LogLevel::Warning, "***ZarnAppDelegate: a link of no known kind was not opened");
      return false;
    }
    return zarn::UrlOpener::sharedOpener().openURL(link);
  }
  if (std::holds_alternative<zarn::FacebookDeepLink>(kind)) return false;  // a target that is itself one
  const auto& entity = std::get<zarn::EntityLink>(kind);
  if (entity.type.empty()) return false;
  checkModalsBeforeOpenEntity(entity.type, entity.identifier);
  return true;
}

void ZarnAppDelegate::checkModalsBeforeOpenEntity(const std::string& type,
                                                  const std::optional<std::string>& identifier) {
  std::string lowerType = type;
  std::string upperType = type;
  for (auto& c : lowerType) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : upperType) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  AnalyticsManager::defaultManager().logEvent("application_openUrl", "EntityType", lowerType);

  const auto panel = tvPanelUp();
  if (upperType == "TV") {
    if (panel || !clearModal()) return;
    if (const auto container = menuContainer(myRootNav_)) container->bringUpZarnTV();
    return;
  }
  if (panel) {
    panel->moveDownToBottom(false, [weak = weak_from_this(), upperType, identifier] {
      if (const auto self = weak.lock()) self->openEntity(upperType, identifier);
    });
    return;
  }
  if (clearModal()) openEntity(upperType, identifier);
}

bool ZarnAppDelegate::clearModal() {
  const auto modal = myRootNav_ ? myRootNav_->presentedViewController() : nullptr;
  if (std::dynamic_pointer_cast<ZarnTutorialViewController>(modal)) return false;  // the link is dropped
  if (const auto player = std::dynamic_pointer_cast<ZarnMoviePlayerController>(modal)) player->forceQuit();
  return true;
}

void ZarnAppDelegate::openEntity(const std::string& type, const std::optional<std::string>& identifier) {
  const bool hasIdentifier = identifier && !identifier->empty();
  const std::weak_ptr<ZarnAppDelegate> weak = weak_from_this();
  const auto ignoreError = [](const zarn::Error&) {};
  if (type == "VIDEO" && hasIdentifier) {
    ns::log("Playing Video from URL");
    ZMRequest::requestWithRelativeURL(entityPath("v1", "video", *identifier))
        ->startAsyncWithCompletion(
            [weak](const ns::Value& result) {
              if (const auto self = weak.lock()) self->playVideo(Video::initFromDictionary(result));
            },
            ignoreError);
  } else if (type == "ARTIST" && hasIdentifier) {
    ZMRequest::requestWithRelativeURL(entityPath("v1", "artist", *identifier))
        ->startAsyncWithCompletion(
            [weak](const ns::Value& result) {
              if (const auto self = weak.lock()) self->showArtistViewForArtist(Artist::initFromDictionary(result), "");
            },
            ignoreError);
  } else if (type == "PLAYLIST" && hasIdentifier) {
    const auto version = readsAsNumber(*identifier) ? "v1" : "v2";
    ZMRequest::requestWithRelativeURL(entityPath(version, "playlist", *identifier))
        ->startAsyncWithCompletion(
            [weak](const ns::Value& result) {
              ns::logf(ns::LogLevel::Debug, "return result: {}", ns::redact::json(result));
              if (const auto self = weak.lock())
                self->showPlaylistViewForPlaylist(Playlist::initFromDictionary(result, kLinkedPlaylistType), "");
            },
            ignoreError);
  } else if (type == "PLAYLISTS" || type == "VIDEOS") {
    const auto container = menuContainer(myRootNav_);
    const auto menu =
        container ? std::dynamic_pointer_cast<LeftMenuController>(container->leftViewController()) : nullptr;
    if (menu) menu->selectRow(type == "PLAYLISTS" ? kPlaylistsMenuEntry : kVideosMenuEntry);
  }
}

// ---- Playback helpers ----

void ZarnAppDelegate::playVideo(const std::shared_ptr<Video>& video) {
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  auto player = ZarnMoviePlayerController::create();
  presentPlayer(window_ ? window_->rootViewController() : nullptr, player);
  player->playVideo(video, ZarnMoviePlayerController::kSessionByVideo);
}

void ZarnAppDelegate::playPlaylist(const std::shared_ptr<Playlist>& playlist, std::size_t startingIndex,
                                   bool shuffled) {
  if (!playlist) return;
  if (shuffled) playlist->createShuffledVideoOrder();
  auto player = ZarnMoviePlayerController::create();
  const auto key = ui::Application::sharedApplication().keyWindow();
  presentPlayer(key ? key->rootViewController() : nullptr, player);
  player->playPlaylist(playlist, startingIndex);
}

void ZarnAppDelegate::showDetailViewForVideo(const std::shared_ptr<Video>& video) {
  if (!video) {
    zarn::ZarnAlertManager::defaultManager().showContentNotAvailableAlert();
    return;
  }
  playVideo(video);
}

void ZarnAppDelegate::showArtistViewForArtist(const std::shared_ptr<Artist>& artist, const std::string&) {
  // A fetched artist opens nothing yet; a missing one says so.
  if (!artist) zarn::ZarnAlertManager::defaultManager().showContentNotAvailableAlert();
}

void ZarnAppDelegate::showPlaylistViewForPlaylist(const std::shared_ptr<Playlist>& playlist, const std::string&) {
  if (!playlist) {
    zarn::ZarnAlertManager::defaultManager().showContentNotAvailableAlert();
    return;
  }
  auto player = ZarnMoviePlayerController::create();
  presentPlayer(window_ ? window_->rootViewController() : nullptr, player);
  player->playPlaylist(playlist, 0);
}

// ---- The product's Twitter page ----

void ZarnAppDelegate::showFollowTwitterView() {
  auto page = zarn::ModalWebViewController::create();
  page->openRequest(
      {.url = ns::UrlBuilder(ns::Settings::string(kTwitterPageSetting)).query("MOBILE_APP", "iOS").string()});
  auto navigation = zarn::RootNavigationController::create(page);
  navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
  navigation->navigationBar()->setTranslucent(false);
  auto done = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done, this, [weak = weak_from_this()](auto&) {
    if (const auto self = weak.lock()) self->dismissFollowTwitterView();
  });
  done->setStyle(ui::BarButtonItemStyle::Bordered);
  page->navigationItem()->setLeftBarButtonItem(done);
  followTwitterView_ = navigation;
  if (myRootNav_) myRootNav_->presentViewController(navigation, true);
}

void ZarnAppDelegate::dismissFollowTwitterView() {
  const auto page = followTwitterView_.lock();
  if (!page || !myRootNav_ || myRootNav_->presentedViewController() != page) return;
  myRootNav_->dismissViewControllerAnimated(true);
}

// ---- The play-mode sheet ----

namespace {

// Holds the playlist the sheet was opened for until a button is chosen.
class PlayModeSheetDelegate : public ui::ActionSheetDelegate {
public:
  PlayModeSheetDelegate(std::weak_ptr<ZarnAppDelegate> app, std::shared_ptr<Playlist> playlist)
      : app_(std::move(app)), playlist_(std::move(playlist)) {}

  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override {
    const auto app = app_.lock();
    const auto playlist = std::move(playlist_);
    if (!app || !playlist || buttonIndex == sheet.cancelButtonIndex()) return;
    const int first = sheet.firstOtherButtonIndex();
    if (buttonIndex == first) app->playPlaylist(playlist, 0, false);
    if (buttonIndex == first + 1) app->playPlaylist(playlist, 0, true);
  }

private:
  std::weak_ptr<ZarnAppDelegate> app_;
  std::shared_ptr<Playlist> playlist_;
};

}  // namespace

void ZarnAppDelegate::showPlaylistPlaybackModePicker(const std::shared_ptr<Playlist>& playlist) {
  if (!playlist) return;
  const auto videos = playlist->videos();
  if (!videos || videos->size() <= 1) {
    playPlaylist(playlist, 0, false);
    return;
  }
  playModeSheetDelegate_ = std::make_shared<PlayModeSheetDelegate>(weak_from_this(), playlist);
  auto sheet = zarn::ZarnActionSheet::create(
      "", playModeSheetDelegate_, ns::localizedString("action_sheet_cancel"), std::nullopt,
      {ns::localizedString("action_sheet_play_all"), ns::localizedString("action_sheet_shuffle")});
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  if (myRootNav_) sheet->showInView(myRootNav_->view());
}

// ---- Push notifications received while running ----

void ZarnAppDelegate::applicationDidReceiveRemoteNotification(ui::Application&, const ns::Value& payload) {
  ns::logf(ns::LogLevel::Debug, "Push notification received with NSDictionary: {}", ns::redact::json(payload));
  if (!payload.is_object()) return;
  const auto url = payload.find("action_url");
  if (url == payload.end() || !url->is_string() || url->get<std::string>().empty()) return;
  std::string link = url->get<std::string>();
  std::erase(link, ' ');
  const auto aps = payload.find("aps");
  if (aps == payload.end() || !aps->is_object() || aps->empty()) return;
  const auto alert = aps->find("alert");
  if (alert == aps->end() || !alert->is_string() || alert->get<std::string>().empty()) return;
  const std::string text = alert->get<std::string>();

  crash::Reporter::shared().leaveBreadcrumb(fmt::format("Push Received: \"{}\"", link));
  ns::logf("Push Notification Received:\n\tAlert: {}\n\tAction URL: {}", text, link);
  wakenUpByPush_ = true;

  const std::string title = ns::localizedString("alert_title_notification_push");
  const auto key = ui::Application::sharedApplication().keyWindow();
  if (key && std::dynamic_pointer_cast<ZarnTVPullUpViewController>(key->rootViewController())) {
    zarn::ZarnAlertView::create(title, text, {}, ns::localizedString("alert_button_ok"), {})->showWithCompletion({});
    return;
  }
  AnalyticsManager::defaultManager().setWatchBreadcrumbSource("PushNotification");
  urlToOpenWhenReady_ = link;
  auto view = zarn::ZarnAlertView::create(title, text, {}, ns::localizedString("alert_button_cancel"),
                                          {ns::localizedString("alert_button_view")});
  view->setTag(zarn::kPushAlertTag);
  // Each alert opens its own link: a later push does not redirect an earlier alert.
  view->showWithCompletion([weak = weak_from_this(), link, viewIndex = 1](int buttonIndex) {
    const auto self = weak.lock();
    if (self && buttonIndex == viewIndex) self->openUrl(link);
  });
}
