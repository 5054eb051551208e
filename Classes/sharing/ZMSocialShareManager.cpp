/*
 * Carries out the shares the manager offers. The per-item operations check the activity type and
 * the item, log the tweet event, and either send at once or wait until the item's links have been
 * fetched. sendShare then builds the service's parameters and routes them by type to one sender.
 * Each sender presents that service's composer or dialog and calls the caller's completion or
 * failed block once its outcome is known. The delegate callbacks at the end dismiss composers and
 * post the resume notification. Continuations hold the manager only weakly, and state kept between
 * calls is limited to the phone's presenting controller, which the Google+ sender dismisses and
 * clears, and the popover, which is dropped when it reports its dismissal.
 */
#include "Classes/sharing/ZMSocialShareManager.h"

#include <algorithm>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/StringHelpers.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMGooglePlus.h"
#include "Classes/session/ZMSession.h"
#include "Classes/sharing/ShareActivities.h"
#include "Classes/sharing/ShareLinkFetch.h"
#include "Classes/shell/ShellNotifications.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComposeForm.h"
#include "platform/ui/Window.h"
#include "platform/vendor/facebook/Dialogs.h"
#include "platform/vendor/facebook/Session.h"

namespace zarn {

// This is posted on the close paths of the Facebook sheet, the Google+ share, composers, alerts, a
// sheet's cancel button and the older feed dialog. The Twitter completion handler does not post
// it.
void postMovieShouldResume() { ns::NotificationCenter::defaultCenter().post(kMovieShouldResumeNotification); }

}  // namespace zarn

namespace {

// This name is searched for in the active Facebook session's permission list, and it is requested
// when it is absent.
constexpr std::string_view kPublishPermission = "publish_actions";
// This is how long the whole application ignores touches once a Google+ share gets past its
// checks. The end is scheduled unconditionally, so touches come back after 2 seconds whether the
// share goes on, waits for a dismissal or fails later.
constexpr double kGooglePlusTouchBlockSeconds = 2.0;

// This is posted only when a Facebook post went out: either the integrated sheet reported
// Succeeded, or the older dialog completed with a URL that carries a query.
void postVideoShared() {
  ns::NotificationCenter::defaultCenter().post(kRerorovaraVideoSharedNotification, nullptr, nullptr,
                                               std::string("facebook"));
}

// The caller's blocks may be empty, so every call of a completion or failed block in this file
// goes through these two guards.
void callCompletion(const ZMSocialShareManager::CompletionBlock& completion) {
  if (completion) completion();
}
// Twitter, Mail, SMS and Google+ failures leave out the error, so their failed block gets
// std::nullopt. Only the Facebook sheet passes an error.
void callFailed(const ZMSocialShareManager::FailedBlock& failed, std::optional<zarn::Error> error = std::nullopt) {
  if (failed) failed(error);
}

// Returns nothing when there is no key window. The Facebook integrated sheet is presented from
// this controller rather than from composerPresenter.
std::shared_ptr<ui::ViewController> keyWindowRoot() {
  const auto window = ui::Window::keyWindow();
  return window ? window->rootViewController() : nullptr;
}

// Where composers are presented from: the front-most controller of the key window, usually the
// screen or player the root presents; a player a link brought up over a kept modal (a mail being
// written) is one level further up.
std::shared_ptr<ui::ViewController> composerPresenter() { return ui::compose::frontMostController(); }

// The controller that presents what `controller` asked to present (itself, or the container that
// took the presentation); nothing when it presents nothing.
std::shared_ptr<ui::ViewController> presenterOfModalOver(const std::shared_ptr<ui::ViewController>& controller) {
  // Example: a screen inside a navigation controller asked for the sheet, so the navigation
  // controller is the host. If that host has nothing presented, the sheet is already gone and the
  // result is empty.
  const auto host = controller ? controller->presentationHost() : nullptr;
  return host && host->presentedViewController() ? host : nullptr;
}

void showAlert(const std::string& title, const std::string& message, const std::string& button,
               std::weak_ptr<ui::AlertViewDelegate> delegate) {
  // The alert's delegate is held weakly. The Google+ failure passes none, so closing that alert
  // does not resume the player.
  ui::AlertView::create(title, message, std::move(delegate), button)->show();
}

}  // namespace

// Returns a reference to the instance owned by the holder in sharedManager.
ZMSocialShareManager& ZMSocialShareManager::defaultManager() { return *sharedManager(); }

std::shared_ptr<ZMSocialShareManager> ZMSocialShareManager::sharedManager() {
  // A function-local static, so the holder is built on the first call. Every later call returns
  // the instance it holds.
  static ns::SingletonHolder<ZMSocialShareManager> holder;
  return holder.shared();
}

// These four accessors forward to the zarn free functions of the same names and read no member of
// the manager.
std::string ZMSocialShareManager::titleForActivity(std::string_view activityType) const {
  return zarn::titleForActivity(activityType);
}

std::shared_ptr<ui::Image> ZMSocialShareManager::imageForActivity(std::string_view activityType) const {
  return zarn::imageForActivity(activityType);
}

std::string ZMSocialShareManager::sharingURLStringForVideo(Video& video) const {
  return zarn::sharingURLStringForVideo(video);
}

std::string ZMSocialShareManager::sharingURLStringForPlaylist(Playlist& playlist) const {
  return zarn::sharingURLStringForPlaylist(playlist);
}

// --- Per-item share operations -------------------------------------------------------------------

void ZMSocialShareManager::shareVideo(const std::shared_ptr<Video>& video, std::string_view activityType,
                                      CompletionBlock completion, FailedBlock failed) {
  // The three item operations differ only in the subject they wrap. The TV channel wraps the video
  // on air as a kind of its own.
  share(zarn::ShareSubject::ofVideo(video), activityType, std::move(completion), std::move(failed));
}

void ZMSocialShareManager::sharePlaylist(const std::shared_ptr<Playlist>& playlist, std::string_view activityType,
                                         CompletionBlock completion, FailedBlock failed) {
  share(zarn::ShareSubject::ofPlaylist(playlist), activityType, std::move(completion), std::move(failed));
}

void ZMSocialShareManager::shareVideoFromZarnTV(const std::shared_ptr<Video>& videoOnAir, std::string_view activityType,
                                                CompletionBlock completion, FailedBlock failed) {
  share(zarn::ShareSubject::ofTVChannel(videoOnAir), activityType, std::move(completion), std::move(failed));
}

void ZMSocialShareManager::share(const zarn::ShareSubject& subject, std::string_view activityType,
                                 CompletionBlock completion, FailedBlock failed) {
  // Unknown types end here without calling either block. So does a missing item, checked by kind:
  // a playlist subject needs a playlist, and every other kind needs a video.
  if (!zarn::isShareActivityType(activityType)) return;
  const bool hasItem =
      subject.kind == zarn::ShareSubjectKind::Playlist ? subject.playlist != nullptr : subject.video != nullptr;
  if (!hasItem) return;
  // Twitter availability is checked before any link fetch, so an unavailable composer shows its
  // alert at once. The tweet event starts here and ends with endTimedEvent in the composer's
  // handler.
  if (activityType == zarn::kActivityTypeTwitter) {
    if (!isTwitterAvailable()) return;
    AnalyticsManager::defaultManager().logEvent(
        "twitter_tweet", "Subject", subject.kind == zarn::ShareSubjectKind::Playlist ? "Playlist" : "Video", true);
  }
  // The closure copies the subject and takes its own copy of the type, because activityType is
  // only a view and may not outlive a fetch. It holds the manager weakly, so a reply that arrives
  // after the manager is gone does nothing.
  auto send = [weak = ns::weakFrom(this), subject, type = std::string(activityType), completion = std::move(completion),
               failed = std::move(failed)] {
    if (const auto self = weak.lock()) self->sendShare(subject, type, completion, failed);
  };
  // An item that already has its links is sent synchronously here. Any other item is sent from the
  // fetch's callback.
  if (!zarn::shareNeedsLinks(subject, activityType)) return send();
  zarn::fetchShareLinks(subject, activityType, std::move(send));
}

void ZMSocialShareManager::sendShare(const zarn::ShareSubject& subject, const std::string& activityType,
                                     const CompletionBlock& completion, const FailedBlock& failed) {
  // A null value means no parameters could be built for this subject and type. The share then ends
  // without calling either block.
  const ns::Value params = zarn::shareParameters(subject, activityType);
  if (params.is_null()) return;
  if (activityType == zarn::kActivityTypeFacebook) {
    shareOnFacebook(params, completion, failed);
  } else if (activityType == zarn::kActivityTypeTwitter) {
    shareOnTwitter(params, completion, failed);
  } else if (activityType == zarn::kActivityTypeMail) {
    shareViaEmail(params, completion, failed);
  } else if (activityType == zarn::kActivityTypeMessages) {
    shareViaSMS(params, completion, failed);
  } else {
    // Any type that reaches this branch goes to Google+, since share() lets only share activity
    // types through.
    shareViaGooglePlus(params, completion, failed);
  }
}

// --- Facebook ------------------------------------------------------------------------------------

void ZMSocialShareManager::shareOnFacebook(const ns::Value& params, CompletionBlock completion, FailedBlock failed) {
  // When there is no Facebook connection, this connects first and re-enters the method on success,
  // which then reaches the permission check. A refused connection or a released manager calls
  // neither block.
  ZMSession& session = ZMSession::sharedInstance();
  if (!session.isConnectedToFacebook()) {
    session.connectToFacebook([weak = ns::weakFrom(this), params, completion, failed](bool connected, int) {
      const auto self = weak.lock();
      if (connected && self) self->shareOnFacebook(params, completion, failed);
    });
    return;
  }
  facebook::Session& facebookSession = facebook::Session::activeSession();
  const auto& permissions = facebookSession.permissions();
  // Example: with the permissions {"email"}, publish_actions is missing, so it is requested for
  // the Friends audience. Once granted, the post goes straight to postToFacebookWall without
  // checking again. An error is only logged, and no block is called.
  if (std::find(permissions.begin(), permissions.end(), kPublishPermission) == permissions.end()) {
    facebookSession.requestNewPublishPermissions({std::string(kPublishPermission)}, facebook::DefaultAudience::Friends,
                                                 [weak = ns::weakFrom(this), params, completion, failed](
                                                     facebook::Session&, const std::optional<facebook::Error>& error) {
                                                   if (error) {
                                                     ns::logf("facebook error: {}", error->localizedDescription);
                                                     return;
                                                   }
                                                   if (const auto self = weak.lock())
                                                     self->postToFacebookWall(params, completion, failed);
                                                 });
    return;
  }
  postToFacebookWall(params, std::move(completion), std::move(failed));
}

void ZMSocialShareManager::postToFacebookWall(const ns::Value& params, CompletionBlock completion, FailedBlock failed) {
  // A missing key becomes an empty string before it is parsed or used as the text.
  const auto link = ns::URL::parse(ns::stringForKey(params, "link").value_or(""));
  const std::string text = ns::stringForKey(params, "description").value_or("");
  // Both outcomes without an error, posted or cancelled, resume the player and call completion.
  // Only Succeeded also announces the share.
  auto handler = [completion, failed](facebook::NativeDialogResult result,
                                      const std::optional<facebook::Error>& error) {
    if (error) {
      ns::logf("facebook error: {}", error->localizedDescription);
      callFailed(failed, zarn::Error(error->domain, error->code, error->localizedDescription));
      return;
    }
    if (result == facebook::NativeDialogResult::Succeeded) postVideoShared();
    zarn::postMovieShouldResume();
    callCompletion(completion);
  };
  // When the integrated sheet cannot be shown, the older feed dialog is tried with the same
  // params. Its outcome reaches dialogCompleteWithUrl or dialogDidNotComplete on this manager, not
  // the caller's blocks.
  if (facebook::Dialogs::presentOSIntegratedShareDialogModallyFrom(keyWindowRoot(), text, nullptr, link,
                                                                   std::move(handler))) {
    return;
  }
  const auto legacy = ZMSession::sharedInstance().facebookDeprecated();
  if (!legacy) {
    // With neither dialog available, the share ends silently: no block is called and the player is
    // not told to resume.
    ns::logf("***ZMSocialShareManager: no Facebook dialog could be opened.");
    return;
  }
  legacy->dialog("stream.publish", params, ns::weakFrom(this));
}

// --- Twitter -------------------------------------------------------------------------------------

bool ZMSocialShareManager::isTwitterAvailable() {
  // There are two separate failures, each with its own alert and logged reason: the composer class
  // is missing (OldOS), or no account is set up (NotSetup). This manager is the alerts' delegate,
  // so dismissing either alert resumes the player.
  if (!ui::TweetComposeViewController::isAvailable()) {
    showAlert(ns::localizedString("tw_alert_os_5"), ns::localizedString("tw_alert_os_5_msg"),
              ns::localizedString("alert_button_ok"), ns::weakFrom(this));
    AnalyticsManager::defaultManager().logEvent("twitter_failed", "Reason", "OldOS");
    return false;
  }
  if (!ui::TweetComposeViewController::canSendTweet()) {
    AnalyticsManager::defaultManager().logEvent("twitter_failed", "Reason", "NotSetup");
    showAlert(ns::localizedString("tw_not_work_alert_title"), ns::localizedString("tw_not_work_alert_msg"),
              ns::localizedString("alert_button_ok"), ns::weakFrom(this));
    return false;
  }
  return true;
}

void ZMSocialShareManager::shareOnTwitter(const ns::Value& params, CompletionBlock completion, FailedBlock failed) {
  auto composer = std::make_shared<ui::TweetComposeViewController>();
  // A link is added only if it parses and its absolute string has characters. A missing url key
  // leaves a text-only tweet.
  if (const auto url = ns::URL::parse(ns::stringForKey(params, "url").value_or(""));
      url && zarn::hasChars(url->absoluteString())) {
    composer->addURL(*url);
  }
  composer->setInitialText(ns::stringForKey(params, "message").value_or(""));
  // The handler holds the composer weakly so that the composer does not keep itself alive through
  // its own handler. It dismisses the composer only while it is still presented.
  composer->setCompletionHandler([weakComposer = std::weak_ptr<ui::TweetComposeViewController>(composer), completion,
                                  failed](ui::TweetComposeResult result) {
    std::string word;
    switch (result) {
      case ui::TweetComposeResult::Cancelled:
        word = "Cancelled";
        callCompletion(completion);
        break;
      case ui::TweetComposeResult::Done:
        word = "Success";
        callCompletion(completion);
        break;
      // Any result other than Cancelled or Done counts as a failure, and no error is passed.
      default:
        word = "Unknown";
        callFailed(failed);
        break;
    }
    AnalyticsManager::defaultManager().endTimedEvent("twitter_tweet", "Result", word);
    if (const auto shown = weakComposer.lock(); shown && shown->presentingViewController()) {
      shown->dismissViewControllerAnimated(true);
    }
  });
  // With no front-most controller, the composer is never presented and failed is called here
  // instead.
  if (const auto presenter = composerPresenter()) {
    presenter->presentViewController(composer, true);
  } else {
    ns::logf("***ZMSocialShareManager: no screen to show the tweet composer on.");
    callFailed(failed);
  }
}

// --- Mail and Messages ---------------------------------------------------------------------------

void ZMSocialShareManager::shareViaEmail(const ns::Value& params, CompletionBlock completion, FailedBlock failed) {
  // Checked before any composer is built: a device that cannot send mail fails at once, with no
  // error and no prompt.
  if (!ui::MailComposeViewController::canSendMail()) {
    callFailed(failed);
    return;
  }
  auto composer = std::make_shared<ui::MailComposeViewController>();
  composer->setSubject(ns::stringForKey(params, "subject").value_or(""));
  composer->setMessageBody(ns::stringForKey(params, "body").value_or(""), false);
  // The manager is the delegate, so mailComposeControllerDidFinish dismisses the composer and
  // resumes the player. Completion fires when the presentation finishes, before the user sends or
  // cancels.
  composer->setMailComposeDelegate(ns::weakFrom(this));
  const auto presenter = composerPresenter();
  if (!presenter) {
    ns::logf("***ZMSocialShareManager: no screen to show the mail composer on.");
    callFailed(failed);
    return;
  }
  presenter->presentViewController(composer, true, [completion] { callCompletion(completion); });
}

void ZMSocialShareManager::shareViaSMS(const ns::Value& params, CompletionBlock completion, FailedBlock failed) {
  if (!ui::MessageComposeViewController::canSendText()) {
    callFailed(failed);
    return;
  }
  auto composer = std::make_shared<ui::MessageComposeViewController>();
  composer->setBody(ns::stringForKey(params, "message").value_or(""));
  // As with mail, messageComposeViewControllerDidFinish closes this composer, and completion marks
  // only the end of the presentation.
  composer->setMessageComposeDelegate(ns::weakFrom(this));
  const auto presenter = composerPresenter();
  if (!presenter) {
    ns::logf("***ZMSocialShareManager: no screen to show the message composer on.");
    callFailed(failed);
    return;
  }
  presenter->presentViewController(composer, true, [completion] { callCompletion(completion); });
}

// --- Google+ -------------------------------------------------------------------------------------

void ZMSocialShareManager::shareViaGooglePlus(const ns::Value& params, CompletionBlock completion, FailedBlock failed) {
  // sendShare never passes a null value, but a direct caller may. This check reports it as a
  // failure instead of dropping it.
  if (params.is_null()) {
    ns::log("***ZMSocialShareManager: Failed to share via google plus. Params dictionary is nil.");
    callFailed(failed);
    return;
  }
  const auto url = ns::URL::parse(ns::stringForKey(params, "url").value_or(""));
  if (!url) {
    ns::log("***ZMSocialShareManager: Failed to share via google plus. No key for value url");
    callFailed(failed);
    return;
  }
  // Touches are ignored from this point, so the sheet's dismissal and the start of sign-in run
  // without taps from the user.
  ui::Application::sharedApplication().beginIgnoringInteractionEvents();
  ns::dispatchAfter(kGooglePlusTouchBlockSeconds,
                    [] { ui::Application::sharedApplication().endIgnoringInteractionEvents(); });

  // On the phone the system sheet is still up: sign in only once it has gone. The screen that
  // asked for the sheet may not be the one presenting it: a screen inside a navigation controller
  // (or any other container) has its modals presented by the container.
  const auto presenter =
      presentingViewControllerPhone_ ? presenterOfModalOver(presentingViewControllerPhone_) : nullptr;
  // While the phone's sheet is still presented, its host dismisses it and sign-in starts in the
  // dismissal's completion. The stored controller is cleared on both paths, so a later Google+
  // share does not find it and dismiss a different modal.
  if (presenter) {
    presenter->dismissViewControllerAnimated(true, [weak = ns::weakFrom(this), url = *url, completion, failed] {
      const auto self = weak.lock();
      if (!self) return;
      self->presentingViewControllerPhone_.reset();
      self->continueGooglePlusShare(url, completion, failed);
    });
    return;
  }
  presentingViewControllerPhone_.reset();
  continueGooglePlusShare(*url, std::move(completion), std::move(failed));
}

void ZMSocialShareManager::continueGooglePlusShare(const ns::URL& url, CompletionBlock completion, FailedBlock failed) {
  // The sign-in and share callbacks capture values only, not the manager, so they run even after
  // the manager is gone.
  ZMGooglePlus::sharedInstance().verifySignIn([url, completion, failed](GooglePlusOutcome signedIn) {
    // A newer share took this one's place while the person was signing in: that one ends the
    // share, so this one tells nobody anything (no failure, no resumed video under it).
    if (signedIn == GooglePlusOutcome::Superseded) return;
    if (signedIn == GooglePlusOutcome::Failed) {
      // The failure alert and the failed block are moved onto the main thread. On success,
      // shareURL is called directly from the sign-in callback.
      ns::dispatchMain([failed] {
        showAlert("Share Failed", "We were unable to share to Google+. Please try again later.", "OK", {});
        callFailed(failed);
      });
      return;
    }
    ZMGooglePlus::sharedInstance().shareURL(url, [completion, failed](GooglePlusOutcome shared) {
      if (shared == GooglePlusOutcome::Superseded) return;
      // Success and failure both resume the player before the caller's block runs. A superseded
      // share does neither.
      zarn::postMovieShouldResume();
      if (shared == GooglePlusOutcome::Succeeded) {
        callCompletion(completion);
      } else {
        callFailed(failed);
      }
    });
  });
}

// --- Invitation ----------------------------------------------------------------------------------

void ZMSocialShareManager::postInvitationToFriendsWall(const std::string& facebookID,
                                                       std::weak_ptr<facebook::DialogDelegate> delegate) {
  // Without the older Facebook object, the invitation is only logged, and the delegate hears
  // nothing.
  const auto legacy = ZMSession::sharedInstance().facebookDeprecated();
  if (!legacy) {
    ns::logf("***ZMSocialShareManager: no Facebook dialog could be opened.");
    return;
  }
  legacy->dialog("stream.publish", zarn::invitationParameters(facebookID), std::move(delegate));
}

// --- Callbacks -----------------------------------------------------------------------------------

void ZMSocialShareManager::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
  // Only the cancel button resumes the player. A click at any other index does nothing here.
  if (buttonIndex == sheet.cancelButtonIndex()) zarn::postMovieShouldResume();
}

// The only alerts this manager is the delegate of are the two Twitter prompts, and any button on
// them resumes the player.
void ZMSocialShareManager::alertViewClickedButtonAtIndex(ui::AlertView&, int) { zarn::postMovieShouldResume(); }

void ZMSocialShareManager::mailComposeControllerDidFinish(ui::MailComposeViewController& controller,
                                                          ui::MailComposeResult, const std::optional<std::string>&) {
  // The composer is dismissed only while it is still presented. The player resumes whatever the
  // result or error.
  if (controller.presentingViewController()) controller.dismissViewControllerAnimated(true);
  zarn::postMovieShouldResume();
}

void ZMSocialShareManager::messageComposeViewControllerDidFinish(ui::MessageComposeViewController& controller,
                                                                 ui::MessageComposeResult) {
  if (controller.presentingViewController()) controller.dismissViewControllerAnimated(true);
  zarn::postMovieShouldResume();
}

void ZMSocialShareManager::dialogCompleteWithUrl(const std::string& url) {
  const auto parsed = ns::URL::parse(url);
  // A URL carrying a query counts as a post that went out. An unparsable URL, or one without a
  // query, is not announced, but the player still resumes.
  if (parsed && parsed->hasQuery()) postVideoShared();
  zarn::postMovieShouldResume();
}

void ZMSocialShareManager::dialogDidNotComplete() { zarn::postMovieShouldResume(); }

void ZMSocialShareManager::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
  // Compared by address, so the dismissal of any other popover leaves the held one in place.
  if (popover_.get() == &popover) popover_.reset();
}
