// The delegate's link side: links handed to the link router, playing and showing through the
// navigator, the product's Twitter page, the play-mode sheet and pushes received while running.
#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/application/LinkRouter.h"
#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/model/Playlist.h"
#include "Classes/session/ZMGooglePlus.h"
#include "Classes/shell/ModalWebViewController.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/shell/ZarnActionSheet.h"
#include "Classes/shell/ZarnAlertView.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "platform/vendor/facebook/Session.h"

// Checking the "fb" prefix first means any link starting with "fb" goes to the Facebook session
// alone. Its answer is returned even when false, so such a link never reaches Google+ or the
// router.
bool ZarnAppDelegate::applicationOpenURL(ui::Application&, const std::string& url, const std::string& sourceApplication,
                                         const ns::Value& annotation) {
  // The Facebook and Google+ sign-ins return here.
  if (url.starts_with("fb")) return facebook::Session::activeSession().handleOpenURL(url);
  // A link that the Google+ sign-in does not claim falls through to openUrl. Before
  // authentication, that answers false and keeps the link waiting.
  if (ZMGooglePlus::handleURL(url, sourceApplication, annotation)) return true;
  return openUrl(url);
}

bool ZarnAppDelegate::applicationHandleOpenURL(ui::Application&, const std::string& url) { return openUrl(url); }

// After authentication an explicit link wins over the waiting one and discards it unrouted. For
// example, with "a" waiting, openUrl("b") routes "b" and "a" is gone.
bool ZarnAppDelegate::openUrl(const std::optional<std::string>& url) {
  if (!isAuthenticated_) {
    // Before authentication a call with no link keeps whatever is waiting, and a given link
    // replaces it.
    if (url) urlToOpenWhenReady_ = *url;
    return false;
  }
  // Authenticated, with neither a given nor a waiting link: nothing is routed and the answer is
  // false.
  if (!url && !urlToOpenWhenReady_) return false;
  const std::string link = url ? *url : *urlToOpenWhenReady_;
  // Cleared whichever link is used, so a link reaches the router at most once through the waiting
  // slot.
  urlToOpenWhenReady_.reset();
  ns::logf("Open url: {}", ns::redact::url(link));
  // The router's answer is this method's answer.
  return linkRouter_->open(link);
}

// ---- Playing and showing ----

void ZarnAppDelegate::playPlaylist(const std::shared_ptr<Playlist>& playlist, std::size_t startingIndex,
                                   bool shuffled) {
  // A null playlist is dropped without playing anything.
  if (!playlist) return;
  zarn::navigator()->play(
      zarn::VideoPlayback::ofPlaylist(playlist, static_cast<std::int64_t>(startingIndex), shuffled));
}

// ---- The product's Twitter page ----

void ZarnAppDelegate::showFollowTwitterView() {
  auto page = zarn::ModalWebViewController::create();
  // The page address is the setting's value with MOBILE_APP=iOS appended as a query parameter.
  page->openRequest(
      {.url = ns::UrlBuilder(ns::Settings::string(kTwitterPageSetting)).query("MOBILE_APP", "iOS").string()});
  auto navigation = zarn::RootNavigationController::create(page);
  navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
  navigation->navigationBar()->setTranslucent(false);
  auto done = ui::BarButtonItem::withSystemItem(
      ui::BarButtonSystemItem::Done, this, ns::bindWeak(weak_from_this(), &ZarnAppDelegate::dismissFollowTwitterView));
  done->setStyle(ui::BarButtonItemStyle::Bordered);
  page->navigationItem()->setLeftBarButtonItem(done);
  // Only a weak reference is kept; dismissFollowTwitterView compares it against what myRootNav_ is
  // presenting.
  followTwitterView_ = navigation;
  // Without a root navigation controller nothing is presented.
  if (myRootNav_) myRootNav_->presentViewController(navigation, true);
}

void ZarnAppDelegate::dismissFollowTwitterView() {
  const auto page = followTwitterView_.lock();
  // The page must be alive, and it must be the exact controller myRootNav_ presents. Otherwise a
  // Done tap from a stale page could close some other modal screen.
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

  // The playlist is moved out before anything else, so a second callback finds it empty and does
  // nothing. A cancel or a dead app delegate also releases it.
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override {
    const auto app = app_.lock();
    const auto playlist = std::move(playlist_);
    if (!app || !playlist || buttonIndex == sheet.cancelButtonIndex()) return;
    // Choices are counted from the first other button: that one plays in order from index 0, the
    // next plays shuffled. Any other index plays nothing.
    const int first = sheet.firstOtherButtonIndex();
    if (buttonIndex == first) app->playPlaylist(playlist, 0, false);
    if (buttonIndex == first + 1) app->playPlaylist(playlist, 0, true);
  }

private:
  // Weak, because the app delegate holds this object through playModeSheetDelegate_; a strong
  // reference here would keep both alive.
  std::weak_ptr<ZarnAppDelegate> app_;
  std::shared_ptr<Playlist> playlist_;
};

}  // namespace

void ZarnAppDelegate::showPlaylistPlaybackModePicker(const std::shared_ptr<Playlist>& playlist) {
  if (!playlist) return;
  const auto videos = playlist->videos();
  // A missing video list, or one of zero or one videos, plays at once from index 0 in order,
  // without a sheet.
  if (!videos || videos->size() <= 1) {
    playPlaylist(playlist, 0, false);
    return;
  }
  // Kept in the member so it outlives this call; the next picker replaces it and releases the
  // earlier playlist.
  playModeSheetDelegate_ = std::make_shared<PlayModeSheetDelegate>(weak_from_this(), playlist);
  // Empty title, a cancel button, no destructive button, and then the two other buttons in the
  // order the delegate expects: play all, then shuffle.
  auto sheet = zarn::ZarnActionSheet::create(
      "", playModeSheetDelegate_, ns::localizedString("action_sheet_cancel"), std::nullopt,
      {ns::localizedString("action_sheet_play_all"), ns::localizedString("action_sheet_shuffle")});
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  // Without a root navigation controller the sheet is never shown, and the stored delegate holds
  // the playlist until the next picker.
  if (myRootNav_) sheet->showInView(myRootNav_->view());
}

// ---- Push notifications received while running ----

void ZarnAppDelegate::applicationDidReceiveRemoteNotification(ui::Application&, const ns::Value& payload) {
  ns::logf(ns::LogLevel::Debug, "Push notification received with NSDictionary: {}", ns::redact::json(payload));
  // A payload needs all of the following: it is an object, it has a non-empty string "action_url",
  // and it has a non-empty "aps" object with a non-empty string "alert". If any is missing the
  // push is ignored, with no flag set and no link stored.
  if (!payload.is_object()) return;
  const auto url = payload.find("action_url");
  if (url == payload.end() || !url->is_string() || url->get<std::string>().empty()) return;
  std::string link = url->get<std::string>();
  // Every space is removed, so "x /y" becomes "x/y". Emptiness was tested before this, so a link
  // of spaces only carries on as an empty text.
  std::erase(link, ' ');
  const auto aps = payload.find("aps");
  if (aps == payload.end() || !aps->is_object() || aps->empty()) return;
  const auto alert = aps->find("alert");
  if (alert == aps->end() || !alert->is_string() || alert->get<std::string>().empty()) return;
  const std::string text = alert->get<std::string>();

  // An outside link may carry tokens in its query: it is written down masked.
  crash::Reporter::shared().leaveBreadcrumb(fmt::format("Push Received: \"{}\"", ns::redact::url(link)));
  ns::logf("Push Notification Received:\n\tAlert: {}\n\tAction URL: {}", text, ns::redact::url(link));
  // Set only for a push that passed all the checks above.
  wakenUpByPush_ = true;

  const std::string title = ns::localizedString("alert_title_notification_push");
  const auto key = ui::Application::sharedApplication().keyWindow();
  // While the key window's root is the TV pull-up screen, only an OK alert appears. The link is
  // neither stored nor opened, and the breadcrumb source is left unchanged.
  if (key && std::dynamic_pointer_cast<ZarnTVPullUpViewController>(key->rootViewController())) {
    zarn::ZarnAlertView::create(title, text, {}, ns::localizedString("alert_button_ok"), {})->showWithCompletion({});
    return;
  }
  AnalyticsManager::defaultManager().setWatchBreadcrumbSource("PushNotification");
  // Stored before any button is chosen, so even after Cancel it stays waiting for a later openUrl
  // with no link.
  urlToOpenWhenReady_ = link;
  auto view = zarn::ZarnAlertView::create(title, text, {}, ns::localizedString("alert_button_cancel"),
                                          {ns::localizedString("alert_button_view")});
  view->setTag(zarn::kPushAlertTag);
  // Each alert opens its own link: a later push does not redirect an earlier alert.
  view->showWithCompletion([weak = weak_from_this(), link, viewIndex = 1](int buttonIndex) {
    const auto self = weak.lock();
    // Passing the link explicitly clears whatever is waiting. Before authentication it is simply
    // stored again and nothing opens.
    if (self && buttonIndex == viewIndex) self->openUrl(link);
  });
}
