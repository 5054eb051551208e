#pragma once
// The one object through which the application shares a video, a playlist, or the TV channel with
// the video on air, to Facebook, Twitter, Mail, Messages and Google+, and posts the Facebook
// invitation on a friend's wall.
//
// Entry points (the share buttons) pick the share interface from the system version, a Facebook
// account on the device and the idiom: the system share sheet with the Google+ activity (system 6
// with a device account; modal on the phone, in a popover on the tablet), else the icon sheet on
// the phone or the share menu in a popover on the tablet (system 5), else nothing. A pick runs the
// per-item share operation, which builds that service's parameters (ShareParameters.h) and hands
// them to its sender with the caller's blocks. A share whose item lacks its links asks the service
// for them first without blocking (ShareLinkFetch.h): the sender, or the system sheet, follows
// when the reply or its failure has come, so a silent server never holds the main thread.
//
// Blocks: the completion takes nothing, the failed block an error or nothing; either may be empty.
//   Facebook   completion: the integrated sheet closed without error (posted or cancelled);
//              failed: it reported an error. Neither: connection or publish permission refused, or
//              the older feed dialog was used (its callbacks post the notifications only).
//   Twitter    completion: composer closed, tweeted or cancelled; neither: Twitter unavailable.
//   Mail, SMS  completion: the composer was presented (not: sent); failed: the device cannot send.
//   Google+    completion: the dialog reported success; failed: no link, sign-in failed, the
//              dialog reported failure; neither: the dialog did not open, or a newer Google+
//              share replaced this one before it ended (the newer one ends the share).
// Sheets, prompts, composers and dialogs that close over the player post
// "kMovieShouldResumeNotification"; a Facebook post that went out posts
// "kRerorovaraVideoSharedNotification" with the object "facebook".
//
// The manager keeps the popover it shows until it is dismissed, so that callers need not. Main
// thread only; the shared instance is made on first use and kept for the process.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/api/ZarnError.h"
#include "Classes/sharing/ShareParameters.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Composers.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Popover.h"
#include "platform/vendor/facebook/LegacyFacade.h"

class Playlist;
class Video;

namespace ui {
class ActivityViewController;
class View;
class ViewController;
}  // namespace ui

// What an entry point showed: the system sheet (phone), or the popover (tablet); both empty when
// nothing was shown, or when the system sheet waits for the item's links (it comes up once they
// are there).
struct SharePresentation {
  std::shared_ptr<ui::ViewController> sheet;
  std::shared_ptr<ui::PopoverController> popover;
  explicit operator bool() const { return sheet || popover; }
};

class ZMSocialShareManager : public std::enable_shared_from_this<ZMSocialShareManager>,
                             public ui::MailComposeViewControllerDelegate,
                             public ui::MessageComposeViewControllerDelegate,
                             public facebook::DialogDelegate,
                             public ui::PopoverControllerDelegate,
                             public ui::ActionSheetDelegate,
                             public ui::AlertViewDelegate {
public:
  using CompletionBlock = std::function<void()>;
  using FailedBlock = std::function<void(const std::optional<zarn::Error>& error)>;

  static ZMSocialShareManager& defaultManager();
  static std::shared_ptr<ZMSocialShareManager> sharedManager();

  // On the phone, the screen that presented the system share sheet; the Google+ sender dismisses
  // that sheet first and clears it.
  std::shared_ptr<ui::ViewController> presentingViewControllerPhone() const { return presentingViewControllerPhone_; }
  void setPresentingViewControllerPhone(std::shared_ptr<ui::ViewController> controller) {
    presentingViewControllerPhone_ = std::move(controller);
  }

  std::string titleForActivity(std::string_view activityType) const;
  std::shared_ptr<ui::Image> imageForActivity(std::string_view activityType) const;
  std::string sharingURLStringForVideo(Video& video) const;
  std::string sharingURLStringForPlaylist(Playlist& playlist) const;

  // --- Per-item share operations: build the parameters of the type, call its sender ---------------
  void shareVideo(const std::shared_ptr<Video>& video, std::string_view activityType, CompletionBlock completion,
                  FailedBlock failed);
  void sharePlaylist(const std::shared_ptr<Playlist>& playlist, std::string_view activityType,
                     CompletionBlock completion, FailedBlock failed);
  void shareVideoFromZarnTV(const std::shared_ptr<Video>& videoOnAir, std::string_view activityType,
                            CompletionBlock completion, FailedBlock failed);
  void share(const zarn::ShareSubject& subject, std::string_view activityType, CompletionBlock completion,
             FailedBlock failed);

  // --- Senders ------------------------------------------------------------------------------------
  void shareOnFacebook(const ns::Value& params, CompletionBlock completion, FailedBlock failed);
  void postToFacebookWall(const ns::Value& params, CompletionBlock completion, FailedBlock failed);
  void shareOnTwitter(const ns::Value& params, CompletionBlock completion, FailedBlock failed);
  void shareViaEmail(const ns::Value& params, CompletionBlock completion, FailedBlock failed);
  void shareViaSMS(const ns::Value& params, CompletionBlock completion, FailedBlock failed);
  void shareViaGooglePlus(const ns::Value& params, CompletionBlock completion, FailedBlock failed);
  // Answers whether tweets can be composed; when not, tells the user why.
  bool isTwitterAvailable();

  // The older feed dialog aimed at a friend's wall; `delegate` (may be empty) hears how it ended.
  void postInvitationToFriendsWall(const std::string& facebookID, std::weak_ptr<facebook::DialogDelegate> delegate);

  // --- Entry points -------------------------------------------------------------------------------
  SharePresentation onShareButtonTappedWithVideo(const std::shared_ptr<Video>& video,
                                                 const std::shared_ptr<ui::View>& view,
                                                 const std::shared_ptr<ui::ViewController>& controller,
                                                 CompletionBlock completion, FailedBlock failed);
  SharePresentation onShareButtonTappedWithPlaylist(const std::shared_ptr<Playlist>& playlist,
                                                    const std::shared_ptr<ui::View>& view, const ui::Rect& fromRect,
                                                    const std::shared_ptr<ui::ViewController>& controller,
                                                    CompletionBlock completion, FailedBlock failed);
  // `unused` is a flag callers pass as 0.
  SharePresentation onShareButtonTappedOnZarnTV(int unused, const std::shared_ptr<Video>& currentVideo,
                                                const std::shared_ptr<ui::View>& view, const ui::Rect& fromRect,
                                                const std::shared_ptr<ui::ViewController>& controller,
                                                CompletionBlock completion, FailedBlock failed);
  // Lets the user choose between the video and its playlist first.
  void onShareButtonTappedWithVideo(const std::shared_ptr<Video>& video, const std::shared_ptr<Playlist>& playlist,
                                    const std::shared_ptr<ui::View>& view, const ui::Rect& fromRect,
                                    const std::shared_ptr<ui::ViewController>& controller, CompletionBlock completion,
                                    FailedBlock failed);
  bool isUserLoggedInToFacebookFromDeviceLevel() const;
  // A bordered view with up to four of the playlist's pictures in a 2 x 2 grid.
  std::shared_ptr<ui::View> createPlaylistCollage(const std::shared_ptr<Playlist>& playlist,
                                                  const ui::Rect& frame) const;
  // The popover the manager keeps while it is shown (tests).
  std::shared_ptr<ui::PopoverController> heldPopover() const { return popover_; }

  // --- Callbacks ----------------------------------------------------------------------------------
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
  void mailComposeControllerDidFinish(ui::MailComposeViewController& controller, ui::MailComposeResult result,
                                      const std::optional<std::string>& error) override;
  void messageComposeViewControllerDidFinish(ui::MessageComposeViewController& controller,
                                             ui::MessageComposeResult result) override;
  void dialogCompleteWithUrl(const std::string& url) override;
  void dialogDidNotComplete() override;
  void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

private:
  enum class Interface { SystemSheet, Pickers, None };
  // Builds the parameters of the type from the links the item has and hands them to its sender.
  void sendShare(const zarn::ShareSubject& subject, const std::string& activityType, const CompletionBlock& completion,
                 const FailedBlock& failed);
  Interface interfaceForDevice() const;
  SharePresentation presentShareInterface(const zarn::ShareSubject& subject, const std::shared_ptr<ui::View>& view,
                                          const ui::Rect& anchor, const std::shared_ptr<ui::View>& anchorView,
                                          const std::shared_ptr<ui::ViewController>& controller,
                                          CompletionBlock completion, FailedBlock failed);
  SharePresentation presentSystemSheet(const zarn::ShareSubject& subject, const ui::Rect& anchor,
                                       const std::shared_ptr<ui::View>& anchorView,
                                       const std::shared_ptr<ui::ViewController>& controller,
                                       CompletionBlock completion, FailedBlock failed);
  SharePresentation presentPopover(std::shared_ptr<ui::ViewController> content, ui::Size size, const ui::Rect& anchor,
                                   const std::shared_ptr<ui::View>& anchorView, unsigned arrows);
  void continueGooglePlusShare(const ns::URL& url, CompletionBlock completion, FailedBlock failed);

  std::shared_ptr<ui::ViewController> presentingViewControllerPhone_;
  std::shared_ptr<ui::PopoverController> popover_;
};

namespace zarn {
// Posts the notification with no object and no user information, as every share callback does.
void postMovieShouldResume();
}  // namespace zarn
