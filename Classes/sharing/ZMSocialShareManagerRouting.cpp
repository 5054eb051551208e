// The share entry points: which interface a share button opens, the video-or-playlist chooser and
// the playlist collage.
#include <cstdlib>

#include "Classes/interface/RemoteImage.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/sharing/ShareActivities.h"
#include "Classes/sharing/ShareLinkFetch.h"
#include "Classes/sharing/ShareOptionsViewController.h"
#include "Classes/sharing/ZMGooglePlusActivity.h"
#include "Classes/sharing/ZMSocialActivityActionSheet.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/ZarnActionSheet.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/system/AccountStore.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

// Size of the tablet share menu popover; presentPopover passes it as the popover's content size.
constexpr ui::Size kShareMenuSize{300, 210};
// The faint border drawn by addFrameBorder around the chooser's video button and around the
// playlist collage.
const ui::Color kFrameBorderColor = ui::Color::rgb(0.9, 0.9, 0.9, 0.9);
constexpr double kFrameBorderWidth = 0.5;

// strtod reads only the leading number of the version string, so "6.1.3" gives 6.1; a string with
// no leading number gives 0, which is below every threshold in interfaceForDevice, so it yields
// Interface::None.
double systemVersion() { return std::strtod(ui::Device::currentDevice().systemVersion().c_str(), nullptr); }
// Tablets get popovers (the share menu or the system sheet); other devices get action sheets or a
// modally presented system sheet.
bool onTablet() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

void addFrameBorder(ui::View& view) {
  view.layer().borderColor = kFrameBorderColor;
  view.layer().borderWidth = kFrameBorderWidth;
}

// The caption sits 20 points above the button, 15 points tall and as wide as it; for the chooser's
// buttons at y 32 that puts it at y 12.
std::shared_ptr<ui::Label> chooserCaption(const std::string& key, const ui::Rect& buttonFrame) {
  auto label = ui::Label::create(ui::Rect(buttonFrame.x(), buttonFrame.y() - 20, buttonFrame.width(), 15));
  label->setFont(ui::Font::boldSystemFontOfSize(12));
  label->setTextColor(ui::Color::whiteColor());
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(ns::localizedString(key));
  return label;
}

// A tap on `view` closes the sheet as its button 0 would, then runs `then`.
void onTap(ui::View& view, const std::shared_ptr<ui::ActionSheet>& sheet, std::function<void()> then) {
  // The sheet is held weakly, so this closure does not keep it alive; if the sheet is already
  // gone, only `then` runs.
  auto tap = std::make_shared<ui::TapGestureRecognizer>(
      [weakSheet = std::weak_ptr<ui::ActionSheet>(sheet), then = std::move(then)](ui::GestureRecognizer&) {
        // The sheet is closed before `then` runs, so the share interface that `then` opens does
        // not come up while the chooser is still being handled.
        if (const auto shown = weakSheet.lock()) shown->dismissWithClickedButtonIndex(0, true);
        then();
      });
  view.addGestureRecognizer(tap);
}

// A rectangle together with the view whose coordinates it is given in, which is where a popover or
// system sheet points.
struct ShareAnchor {
  ui::Rect rect;
  std::shared_ptr<ui::View> inView;
};

}  // namespace

// Below 6.0 the account store is never asked; otherwise the result is true when at least one
// Facebook account is set up on the device.
bool ZMSocialShareManager::isUserLoggedInToFacebookFromDeviceLevel() const {
  if (systemVersion() < 6.0) return false;
  ns::log("Fetching Facebook Account...");
  const sys::AccountStore store;
  const bool found = !store.accountsWithAccountType(sys::kAccountTypeFacebook).empty();
  ns::log("Done Fetching Facebook Accounts.");
  return found;
}

// Checked in order: 6.0 or later with a device Facebook account gives the system sheet; 5.0 or
// later without one (for example 6.1 with no account) gives the pickers; anything older gives
// nothing.
ZMSocialShareManager::Interface ZMSocialShareManager::interfaceForDevice() const {
  const double version = systemVersion();
  if (version >= 6.0 && isUserLoggedInToFacebookFromDeviceLevel()) return Interface::SystemSheet;
  if (version >= 5.0) return Interface::Pickers;
  return Interface::None;
}

SharePresentation ZMSocialShareManager::onShareButtonTappedWithVideo(
    const std::shared_ptr<Video>& video, const std::shared_ptr<ui::View>& view,
    const std::shared_ptr<ui::ViewController>& controller, CompletionBlock completion, FailedBlock failed) {
  // With a null view the anchor is an empty rectangle in no view.
  const ui::Rect viewFrame = view ? view->frame() : ui::Rect();
  const auto superview = view ? view->superview() : nullptr;
  // The system sheet points at the button from the calling screen's view; the menu from the
  // button's own superview.
  ShareAnchor sheetAnchor{viewFrame, superview};
  // The button's frame is converted from its superview's coordinates into the controller's view;
  // without a controller or superview it stays in superview coordinates.
  if (controller && superview) {
    sheetAnchor = {superview->convertRectToView(viewFrame, controller->view().get()), controller->view()};
  }
  // The button view itself is passed on as `view`, which the tablet menu uses as its anchor for
  // videos.
  return presentShareInterface(zarn::ShareSubject::ofVideo(video), view, sheetAnchor.rect, sheetAnchor.inView,
                               controller, std::move(completion), std::move(failed));
}

SharePresentation ZMSocialShareManager::onShareButtonTappedWithPlaylist(
    const std::shared_ptr<Playlist>& playlist, const std::shared_ptr<ui::View>& view, const ui::Rect& fromRect,
    const std::shared_ptr<ui::ViewController>& controller, CompletionBlock completion, FailedBlock failed) {
  // A playlist is anchored at `fromRect` in `view` for both the system sheet and the tablet menu.
  return presentShareInterface(zarn::ShareSubject::ofPlaylist(playlist), view, fromRect, view, controller,
                               std::move(completion), std::move(failed));
}

SharePresentation ZMSocialShareManager::onShareButtonTappedOnZarnTV(
    int, const std::shared_ptr<Video>& currentVideo, const std::shared_ptr<ui::View>& view, const ui::Rect& fromRect,
    const std::shared_ptr<ui::ViewController>& controller, CompletionBlock completion, FailedBlock failed) {
  // A TV channel share is built from the channel's current video and anchored like a playlist.
  return presentShareInterface(zarn::ShareSubject::ofTVChannel(currentVideo), view, fromRect, view, controller,
                               std::move(completion), std::move(failed));
}

SharePresentation ZMSocialShareManager::presentShareInterface(const zarn::ShareSubject& subject,
                                                              const std::shared_ptr<ui::View>& view,
                                                              const ui::Rect& anchor,
                                                              const std::shared_ptr<ui::View>& anchorView,
                                                              const std::shared_ptr<ui::ViewController>& controller,
                                                              CompletionBlock completion, FailedBlock failed) {
  // With Interface::None nothing is shown and the caller gets an empty presentation.
  const Interface interface = interfaceForDevice();
  if (interface == Interface::None) return {};
  if (interface == Interface::SystemSheet) {
    // When the subject needs no fetched links, the system sheet comes up at once and its handle is
    // returned.
    if (!zarn::shareNeedsLinks(subject, {})) {
      return presentSystemSheet(subject, anchor, anchorView, controller, std::move(completion), std::move(failed));
    }
    // The sheet shows the link, so it comes up once the link is there; a screen that went away
    // meanwhile gets none.
    zarn::fetchShareLinks(
        subject, {},
        [weak = ns::weakFrom(this), subject, anchor, weakAnchorView = std::weak_ptr<ui::View>(anchorView),
         weakController = std::weak_ptr<ui::ViewController>(controller), hadController = bool(controller),
         completion = std::move(completion), failed = std::move(failed)] {
          const auto self = weak.lock();
          const auto controller = weakController.lock();
          // hadController tells apart "no controller was given", which still presents (through the
          // key window), from "the controller was destroyed while fetching", which presents
          // nothing.
          if (!self || (hadController && !controller)) return;
          // The anchor view may have gone by now; it is passed on as null in that case.
          self->presentSystemSheet(subject, anchor, weakAnchorView.lock(), controller, completion, failed);
        });
    // The sheet comes later, so the caller gets no handle to it.
    return {};
  }
  // The handler shared by the tablet menu and the phone action sheet; it holds the manager weakly,
  // so a choice made after the manager is gone does nothing.
  auto onPick = [weak = ns::weakFrom(this), subject, completion, failed](const std::string& activityType) {
    if (const auto self = weak.lock()) self->share(subject, activityType, completion, failed);
  };
  if (onTablet()) {
    auto menu = ShareOptionsViewController::create();
    // Only a video subject is given to the menu; playlist and TV menus are left without one.
    if (subject.kind == zarn::ShareSubjectKind::Video) menu->setVideo(subject.video);
    // A video's menu points at the given view (the place its frame takes in its superview, given
    // as the view's own bounds, so that the menu goes when that view leaves the window: the
    // player's view, when a link closes the player); the others at the rectangle given.
    ShareAnchor menuAnchor{anchor, anchorView};
    // A null view leaves the menu at the rectangle given, even for a video.
    if (subject.kind == zarn::ShareSubjectKind::Video && view) menuAnchor = {view->bounds(), view};
    auto presented =
        presentPopover(menu, kShareMenuSize, menuAnchor.rect, menuAnchor.inView, ui::PopoverArrowDirectionAny);
    // A choice closes the menu before its sender runs: a composer, a sign-in or an alert comes up
    // alone, and no second choice is offered while the first one is under way.
    // (The manager keeps holding the popover, and with it the menu whose button is being handled.)
    menu->setActivityButtonTapped(
        [weakPopover = std::weak_ptr(presented.popover), onPick = std::move(onPick)](const std::string& activityType) {
          // The popover is held weakly here, so this closure does not keep it alive; if it is
          // already gone, the choice still runs.
          if (const auto popover = weakPopover.lock()) popover->dismissPopoverAnimated(true);
          onPick(activityType);
        });
    return presented;
  }
  // The phone sheet lists every activity type in kShareActivityTypes, in that order.
  std::vector<std::string> activities(zarn::kShareActivityTypes.begin(), zarn::kShareActivityTypes.end());
  std::weak_ptr<ui::ActionSheetDelegate> delegate;
  // A TV channel sheet has an empty delegate; the others report to this manager as their action
  // sheet delegate.
  if (subject.kind != zarn::ShareSubjectKind::TVChannel) delegate = ns::weakFrom(this);
  auto sheet = ZMSocialActivityActionSheet::create(std::move(activities), delegate, "Cancel");
  sheet->setActivityButtonTapped(std::move(onPick));
  sheet->showInView(view);
  return {};
}

SharePresentation ZMSocialShareManager::presentSystemSheet(const zarn::ShareSubject& subject, const ui::Rect& anchor,
                                                           const std::shared_ptr<ui::View>& anchorView,
                                                           const std::shared_ptr<ui::ViewController>& controller,
                                                           CompletionBlock completion, FailedBlock failed) {
  // The sheet shares the subject's text and link, and offers one extra activity,
  // ZMGooglePlusActivity, besides the system ones.
  auto sheet = ui::ActivityViewController::create({zarn::shareSheetText(subject), zarn::shareSheetLink(subject)},
                                                  {std::make_shared<ZMGooglePlusActivity>()});
  // These three system activities are left out of the sheet.
  sheet->setExcludedActivityTypes({std::string(ui::ActivityTypeAssignToContact),
                                   std::string(ui::ActivityTypePostToWeibo),
                                   std::string(ui::ActivityTypeCopyToPasteboard)});
  const bool tablet = onTablet();
  const bool tvChannel = subject.kind == zarn::ShareSubjectKind::TVChannel;
  sheet->setCompletionHandler([weak = ns::weakFrom(this), weakSheet = std::weak_ptr<ui::ActivityViewController>(sheet),
                               tablet, tvChannel, completion,
                               failed](const std::optional<std::string>&, bool completed) {
    const auto self = weak.lock();
    if (!self) return;
    // The phone presenter reference is kept only while the sheet is up, so it is released first.
    self->presentingViewControllerPhone_.reset();
    // The popover is closed only if it still holds this sheet; a newer popover set by
    // presentPopover is left alone.
    if (tablet && self->popover_ && self->popover_->contentViewController() == weakSheet.lock()) {
      self->popover_->dismissPopoverAnimated(true);
      self->popover_.reset();
    }
    // TV channel shares call neither completion nor failed; on a phone the sheet is dismissed here
    // if it is still presented.
    if (tvChannel) {
      if (const auto shown = weakSheet.lock(); !tablet && shown && shown->presentingViewController()) {
        shown->dismissViewControllerAnimated(true);
      }
      return;
    }
    // A sheet closed without completing, including a cancel, is reported through `failed` with no
    // value.
    if (completed) {
      if (completion) completion();
    } else if (failed) {
      failed(std::nullopt);
    }
  });

  // On a tablet the sheet goes into a popover of its own preferred size, with the arrow pointing
  // up.
  if (tablet)
    return presentPopover(sheet, sheet->contentSizeForViewInPopover(), anchor, anchorView, ui::PopoverArrowDirectionUp);

  if (controller) {
    // The controller is held until the completion handler resets it.
    presentingViewControllerPhone_ = controller;
    controller->presentViewController(sheet, true, [] {});
  } else if (const auto window = ui::Window::keyWindow(); window && window->rootViewController()) {
    window->rootViewController()->presentViewController(sheet, true);
  }
  return {sheet, nullptr};
}

SharePresentation ZMSocialShareManager::presentPopover(std::shared_ptr<ui::ViewController> content, ui::Size size,
                                                       const ui::Rect& anchor,
                                                       const std::shared_ptr<ui::View>& anchorView, unsigned arrows) {
  // This manager becomes the popover's delegate. A popover that is still visible is closed without
  // animation before being replaced, so the manager holds one popover at a time.
  auto popover = ui::PopoverController::create(std::move(content));
  popover->setPopoverContentSize(size);
  popover->setDelegate(ns::weakFrom(this));
  if (popover_ && popover_->isPopoverVisible()) popover_->dismissPopoverAnimated(false);
  popover_ = popover;
  popover->presentPopoverFromRect(anchor, anchorView, arrows, true);
  return {nullptr, popover};
}

void ZMSocialShareManager::onShareButtonTappedWithVideo(const std::shared_ptr<Video>& video,
                                                        const std::shared_ptr<Playlist>& playlist,
                                                        const std::shared_ptr<ui::View>& view, const ui::Rect& fromRect,
                                                        const std::shared_ptr<ui::ViewController>& controller,
                                                        CompletionBlock completion, FailedBlock failed) {
  // Without a view there is nothing to show the chooser in, and nothing happens.
  if (!view) return;
  // The title is five line breaks with no text; the holder view added next is placed over the top
  // of the sheet.
  auto sheet = zarn::ZarnActionSheet::create(std::string(5, '\n'), ns::weakFrom(this));
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, view->bounds().width(), 100));
  holder->setUserInteractionEnabled(true);
  sheet->addSubview(holder);

  // The playlist button sits 80 points in from the left in landscape and 30 points in portrait.
  const double playlistX = ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()) ? 80 : 30;
  const ui::Rect playlistFrame(playlistX, 32, 122, 70);
  auto playlistButton = ui::Button::create(playlistFrame);
  playlistButton->setBackgroundImage(ui::Image::imageNamed("playlist-background-clean.png"));
  playlistButton->addSubview(createPlaylistCollage(playlist, ui::Rect(0, 0, 117, 65)));
  playlistButton->setAccessibilityLabel(ns::localizedString("Share_SharePlaylist_Label"));
  holder->addSubview(playlistButton);
  holder->addSubview(chooserCaption("Share_SharePlaylist_Label", playlistFrame));

  // The video button mirrors the playlist button from the right edge: in a 320-wide portrait view,
  // x = 320 - 122 - 30 = 168.
  const ui::Rect videoFrame(view->bounds().width() - playlistFrame.width() - playlistFrame.x(), playlistFrame.y(),
                            playlistFrame.width(), playlistFrame.height());
  auto videoButton = ui::Button::create(videoFrame);
  videoButton->setBackgroundImage(ui::Image::imageNamed("placeholder.png"));
  // Without a video the button keeps the placeholder image.
  if (video) zarn::setImageWithURL(videoButton, zarn::urlOf(video->imageUrl()));
  addFrameBorder(*videoButton);
  videoButton->setAccessibilityLabel(ns::localizedString("Share_ShareVideo_Label"));
  holder->addSubview(videoButton);
  holder->addSubview(chooserCaption("Share_ShareVideo_Label", videoFrame));

  // The playlist choice is anchored at `fromRect`; the view is held weakly and may be null when
  // the tap comes.
  onTap(*playlistButton, sheet,
        [weak = ns::weakFrom(this), playlist, weakView = std::weak_ptr<ui::View>(view), fromRect, controller,
         completion, failed] {
          const auto self = weak.lock();
          if (self)
            self->onShareButtonTappedWithPlaylist(playlist, weakView.lock(), fromRect, controller, completion, failed);
        });
  // The video choice goes through the video entry point, which anchors on the view's own frame
  // rather than `fromRect`.
  onTap(*videoButton, sheet,
        [weak = ns::weakFrom(this), video, weakView = std::weak_ptr<ui::View>(view), controller, completion, failed] {
          const auto self = weak.lock();
          if (self) self->onShareButtonTappedWithVideo(video, weakView.lock(), controller, completion, failed);
        });

  // The localized cancel button is added last and marked as the sheet's cancel button.
  sheet->setCancelButtonIndex(sheet->addButtonWithTitle(ns::localizedString("Share_CancelButton")));
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  sheet->showInView(view);
}

std::shared_ptr<ui::View> ZMSocialShareManager::createPlaylistCollage(const std::shared_ptr<Playlist>& playlist,
                                                                      const ui::Rect& frame) const {
  auto collage = std::make_shared<ui::View>(frame);
  // The collage takes no touches, so taps on it reach the playlist button below it.
  collage->setUserInteractionEnabled(false);
  addFrameBorder(*collage);
  const auto videos = playlist ? playlist->videos() : std::nullopt;
  // A null playlist, or one with no video list, gives an empty bordered frame.
  if (!videos) return collage;
  const double width = frame.width();
  const double height = frame.height();
  // At most four videos form a 2 x 2 grid: i % 2 is the column and i / 2 the row, so index 2 is
  // bottom left.
  for (std::size_t i = 0; i < videos->size() && i < 4; ++i) {
    const double column = static_cast<double>(i % 2);
    const double row = static_cast<double>(i / 2);
    auto cell = std::make_shared<ui::ImageView>(
        ui::Rect(width * column * 0.5 + 1, height * row * 0.5 + 1, width * 0.5 - 2, height * 0.5 - 2));
    // A null video entry leaves its cell empty.
    if (const auto& video = (*videos)[i]) zarn::setImageWithURL(cell, zarn::urlOf(video->imageUrl()));
    collage->addSubview(cell);
  }
  return collage;
}
