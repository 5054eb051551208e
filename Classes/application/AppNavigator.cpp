/*
 * Carries out the shell's navigation requests against the delegate's view hierarchy: the window,
 * the root navigation controller, the menu container and the left menu. It reaches them through a
 * weakly held delegate, so each request does nothing once the delegate is gone. Players and modals
 * go through presentOverTop, which climbs the window root's chain of presented controllers to the
 * top and, if a transition is in flight there, tries again once it settles. Pages are pushed onto
 * the menu container or onto the sender's navigation controller. The last player started is kept
 * weakly so that clearForLink can quit it, and tvPanelUp decides whether a link must first dock
 * the TV panel.
 */
#include "Classes/application/AppNavigator.h"

#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/application/ZarnTutorialViewController.h"
#include "Classes/application/menu/LeftMenuController.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/browse/ArtistDetailViewController.h"
#include "Classes/browse/SearchViewController.h"
#include "Classes/player/PlayerStart.h"
#include "Classes/player/PostVideoViewController.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/playlists/PlaylistDetailViewController.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "Classes/signin/ZarnAccountExistsViewController.h"
#include "Classes/signin/ZarnCreatePasswordViewController.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

// The navigator is created in a shared_ptr because presentOverTop and play use weak_from_this,
// which locks only for a shared-owned object.
void AppNavigator::install(std::weak_ptr<ZarnAppDelegate> delegate) {
  zarn::installNavigator(std::make_shared<AppNavigator>(std::move(delegate)));
}

void AppNavigator::presentOverTop(std::function<void(const std::shared_ptr<ui::ViewController>&)> present) {
  const auto delegate = delegate_.lock();
  const auto window = delegate ? delegate->window() : nullptr;
  // With no delegate or no window, top stays null and the loop is skipped, so present still runs,
  // and it receives null.
  auto top = window ? window->rootViewController() : nullptr;
  while (top) {
    if (top->isBeingPresented() || top->isBeingDismissed()) {
      // Presenting now would be refused: the top is looked for again once this one has settled.
      top->afterTransition([weak = weak_from_this(), present = std::move(present)]() mutable {
        // The weak capture lets the navigator be destroyed while it waits; the deferred
        // presentation is then dropped rather than run.
        if (const auto self = weak.lock()) self->presentOverTop(std::move(present));
      });
      return;
    }
    // Each pass climbs one level and stops at the controller that presents nothing. For example,
    // root, then the login navigation, then the player, gives the player as top.
    const auto presented = top->presentedViewController();
    if (!presented) break;
    top = presented;
  }
  // This is reached only when no controller along the chain was presenting or being dismissed.
  present(top);
}

void AppNavigator::play(const zarn::VideoPlayback& playback) {
  // playback is copied into the closure because the presentation may happen after this call has
  // returned.
  presentOverTop([weak = weak_from_this(), playback](const std::shared_ptr<ui::ViewController>& top) {
    const auto self = weak.lock();
    // player_ is replaced only when startPlayer returns a player and the navigator is still alive;
    // a failed start keeps the previous weak reference.
    if (auto player = zarn::startPlayer(playback, top); player && self) self->player_ = player;
  });
}

// A null artist shows the content-not-available alert; a missing delegate or container drops the
// request silently.
void AppNavigator::showArtist(const std::shared_ptr<Artist>& artist, const std::string&) {
  if (!artist) {
    zarn::ZarnAlertManager::defaultManager().showContentNotAvailableAlert();
    return;
  }
  const auto delegate = delegate_.lock();
  const auto container = delegate ? delegate->menuContainer() : nullptr;
  if (!container) return;
  auto page = ArtistDetailViewController::create();
  page->setArtist(artist);
  container->pushViewController(page, true);
}

// Same null handling as showArtist: an alert for a null playlist, silence for a missing container.
void AppNavigator::showPlaylist(const std::shared_ptr<Playlist>& playlist, const std::string&) {
  if (!playlist) {
    zarn::ZarnAlertManager::defaultManager().showContentNotAvailableAlert();
    return;
  }
  const auto delegate = delegate_.lock();
  const auto container = delegate ? delegate->menuContainer() : nullptr;
  if (!container) return;
  auto screen = PlaylistDetailViewController::create(playlist, true);
  // The open event is always named for the programmed playlist details screen, whatever source was
  // passed.
  screen->setScreenNameForOpenEvent("programmed_playlist_details");
  container->pushViewController(std::move(screen), true);
}

// Unlike showArtist, a null video shows no alert; it is dropped like a missing container.
void AppNavigator::showPostVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType) {
  const auto delegate = delegate_.lock();
  const auto container = delegate ? delegate->menuContainer() : nullptr;
  if (!container || !video) return;
  container->pushViewController(PostVideoViewController::create(video, sessionType), true);
}

void AppNavigator::presentModal(std::shared_ptr<ui::ViewController> modal, bool animated) {
  // When there is no window, top is null and the modal is discarded without being shown.
  presentOverTop([modal = std::move(modal), animated](const std::shared_ptr<ui::ViewController>& top) {
    if (top) top->presentViewController(modal, animated);
  });
}

void AppNavigator::showMenuEntry(zarn::MenuEntry entry) {
  const auto delegate = delegate_.lock();
  // The entry's numeric value is used directly as the menu row, so MenuEntry's values have to
  // match the left menu's row order.
  if (const auto menu = delegate ? delegate->leftMenu() : nullptr) menu->selectRow(static_cast<unsigned>(entry));
}

void AppNavigator::showTV() {
  const auto delegate = delegate_.lock();
  if (const auto container = delegate ? delegate->menuContainer() : nullptr) container->bringUpZarnTV();
}

// Returns null at once when the TV coordinator says TV is not legit, without touching the view
// hierarchy.
std::shared_ptr<ZarnTVPullUpViewController> AppNavigator::tvPanelUp() const {
  if (!ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit()) return nullptr;
  const auto delegate = delegate_.lock();
  const auto container = delegate ? delegate->menuContainer() : nullptr;
  const auto panel = container ? container->zarnTVPullUpViewController() : nullptr;
  if (!panel) return nullptr;
  // Opening counts: its slide into its own window is under way, and a link must dock it first.
  const auto key = ui::Application::sharedApplication().keyWindow();
  // A panel that only exists in the container, docked at the bottom and neither key root nor
  // opening, gives null.
  return (key && key->rootViewController() == panel) || panel->isOpening() ? panel : nullptr;
}

bool AppNavigator::isTVPanelUp() { return tvPanelUp() != nullptr; }

// then runs in both cases: immediately when no panel is up, otherwise from the panel's completion
// after it moves down without animation.
void AppNavigator::moveTVPanelDown(ns::OnceCallback<void()> then) {
  const auto panel = tvPanelUp();
  if (!panel) {
    then.run();
    return;
  }
  // The panel's completion is copyable; the callback inside it still runs once.
  auto pending = std::make_shared<ns::OnceCallback<void()>>(std::move(then));
  panel->moveDownToBottom(false, [pending] {
    if (*pending) pending->run();
  });
}

// Returns false only when the root navigation controller is presenting the tutorial. No delegate,
// no root, nothing presented, or any other modal all let the link through.
bool AppNavigator::clearForLink() {
  const auto delegate = delegate_.lock();
  const auto rootNav = delegate ? delegate->myRootNav() : nullptr;
  const auto modal = rootNav ? rootNav->presentedViewController() : nullptr;
  if (!modal) return true;
  // The tutorial is this application's own first-run screen: a link under it is dropped.
  if (std::dynamic_pointer_cast<ZarnTutorialViewController>(modal)) return false;
  // The player may be up over a modal that stays (a composer, the sign-in landing).
  const auto player = player_.lock();
  // Walks up the presented chain from the modal, and is skipped entirely when no player is alive.
  // Example: the root presents the login navigation, which presents the player; the second step
  // matches and the player is force-quit, leaving the login in place.
  for (auto shown = modal; shown && player; shown = shown->presentedViewController()) {
    if (shown == player) {
      player->forceQuit();
      break;
    }
  }
  return true;
}

// Search is pushed onto the navigation controller of the requesting screen; a screen outside one,
// or a null one, gets nothing.
void AppNavigator::showSearch(const std::shared_ptr<ui::ViewController>& from) {
  const auto nav = from ? from->navigationController() : nullptr;
  if (nav) nav->pushViewController(SearchViewController::create(), true);
}

void AppNavigator::showPlaylistPlaybackModePicker(const std::shared_ptr<Playlist>& playlist) {
  if (const auto delegate = delegate_.lock()) delegate->showPlaylistPlaybackModePicker(playlist);
}

void AppNavigator::showFollowTwitter() {
  if (const auto delegate = delegate_.lock()) delegate->showFollowTwitterView();
}

// The create-password screen is pushed with the post-login view skipped; no navigation controller
// on from means nothing happens.
void AppNavigator::showCreatePasswordForFacebook(const std::shared_ptr<ui::ViewController>& from) {
  const auto nav = from ? from->navigationController() : nullptr;
  if (!nav) return;
  auto screen = ZarnCreatePasswordViewController::create();
  screen->setSkipPostLoginView(true);
  nav->pushViewController(std::move(screen), true);
}

// Like the create-password route, but seeded with an email that may be absent, and flagged to link
// the Facebook account.
void AppNavigator::showAccountExistsForFacebook(const std::shared_ptr<ui::ViewController>& from,
                                                const std::optional<std::string>& email) {
  const auto nav = from ? from->navigationController() : nullptr;
  if (!nav) return;
  auto screen = ZarnAccountExistsViewController::initWithEmail(email);
  screen->setNeedsLinkFBAccount(true);
  screen->setSkipPostLoginView(true);
  nav->pushViewController(std::move(screen), true);
}

void AppNavigator::registerAppListener(const std::shared_ptr<ApplicationListener>& listener) {
  if (const auto delegate = delegate_.lock()) delegate->registerAppListener(listener);
}

std::shared_ptr<ui::Window> AppNavigator::mainWindow() {
  const auto delegate = delegate_.lock();
  return delegate ? delegate->window() : nullptr;
}

// Returns null when the delegate or its root navigation controller is gone.
std::shared_ptr<ui::View> AppNavigator::rootNavigationView() {
  const auto delegate = delegate_.lock();
  const auto rootNav = delegate ? delegate->myRootNav() : nullptr;
  return rootNav ? rootNav->view() : nullptr;
}
