/*
 * Shows the add-to-playlist flow over any screen: an action sheet of the store's playlists, a
 * title prompt for a new one, a loading panel while that playlist is made, and a toast or callout
 * for the outcome. The helper is a process-wide singleton and the delegate of the sheet and prompt
 * it shows, so their button callbacks return here. showPlaylistPickerForVideo must run first,
 * because it sets the current video, the view and the listed playlists those callbacks read. Edits
 * reach the store as copies of loaded records, and the picker's and prompt's store completions end
 * by posting the resume notification.
 */
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"

#include <utility>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/shell/AlertPrompt.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/shell/ZarnActionSheet.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"

namespace zarn {
namespace {

// The toast stays fully visible for kToastVisibleSeconds and then fades over kToastFadeSeconds, so
// it is gone about 2 s after it appears.
constexpr double kToastWidth = 250;
constexpr double kToastHeight = 44;
constexpr double kToastVisibleSeconds = 1.0;
constexpr double kToastFadeSeconds = 1.0;
// Size of the loading panel, centred in the overlay that covers the view.
constexpr double kPanelWidth = 150;
constexpr double kPanelHeight = 80;
// Margin around the callout text on every side, so the bubble is the measured text size plus 20 in
// each dimension.
constexpr double kCalloutPadding = 10;
constexpr double kCalloutVisibleSeconds = 3.0;
constexpr double kCalloutFadeSeconds = 1.0;
constexpr double kIconSize = 16;
const char* const kWatchLaterAddedText =
    "Video added to your Watch Later Playlist. Visit the Playlist section to access your playlist.";

// Uses only the frame's size, not its origin, so the point is in the view's own coordinates: a 320
// x 480 frame gives (160, 240).
ui::Point middleOfFrame(const ui::View& view) {
  const ui::Rect frame = view.frame();
  return {frame.width() / 2, frame.height() / 2};
}

std::shared_ptr<ui::ImageView> icon(const std::string& name, ui::Point center) {
  auto image = ui::ImageView::withImageNamed(name);
  image->setFrame(ui::Rect(0, 0, kIconSize, kIconSize));
  image->setCenter(center);
  return image;
}

// False when either video or either ISRC is missing, so two videos without an ISRC never count as
// the same.
bool sameIsrc(const std::shared_ptr<Video>& a, const std::shared_ptr<Video>& b) {
  return a && b && a->isrc() && b->isrc() && *a->isrc() == *b->isrc();
}

}  // namespace

ZMPlaylistManagerUIHelper& ZMPlaylistManagerUIHelper::sharedHelper() {
  // Built on first call and kept for the process, so every screen shares one current video, view
  // and listed set.
  static ns::SingletonHolder<ZMPlaylistManagerUIHelper> holder;
  return holder.get();
}

void ZMPlaylistManagerUIHelper::postMovieShouldResume() {
  ns::NotificationCenter::defaultCenter().post(kMovieShouldResumeNotification);
}

void ZMPlaylistManagerUIHelper::showPlaylistPickerForVideo(const std::shared_ptr<Video>& video,
                                                           const std::shared_ptr<ui::View>& view) {
  // Stored for the delegate callbacks that come later; a second picker opened before the first
  // closes replaces them.
  currentVideo_ = video;
  operatingView_ = view;
  // A snapshot taken now, so button indexes keep matching these records even if the store reloads
  // while the sheet is up.
  listed_ = ZMPlaylistManager::defaultManager().mPlaylists();
  // With nothing to choose from, the sheet is skipped and the user goes straight to naming a new
  // playlist.
  if (listed_.empty()) {
    showNewPlaylistPrompt();
    return;
  }
  // Button 0 is always the new-playlist entry; the playlists follow in listed_ order from button
  // 1.
  std::vector<std::string> titles{ns::localizedString("action_sheet_new_playlist")};
  for (const auto& playlist : listed_) titles.push_back(playlist->title().value_or(""));
  auto sheet = ZarnActionSheet::create(ns::localizedString("action_sheet_add_video_to"), weak_from_this(),
                                       ns::localizedString("Shared_CancelButton"), std::nullopt, std::move(titles));
  // The tag lets the click handler ignore other sheets that use this helper as delegate.
  sheet->setTag(kAddToPlaylistSheetTag);
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
  sheet->showInView(view);
}

void ZMPlaylistManagerUIHelper::willPresentActionSheet(ui::ActionSheet& sheet) {
  auto first = sheet.buttonAtIndex(0);
  if (!first) return;
  // Laying out first gives the button its real height, so the icon lands on the vertical middle,
  // 30 points from the left edge.
  sheet.layoutIfNeeded();
  first->addSubview(icon("playlist_selector_new.png", {30, first->bounds().height() / 2}));
}

void ZMPlaylistManagerUIHelper::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
  // Checked before the tag, so cancelling any sheet this helper handles lets a paused player
  // resume.
  if (buttonIndex == sheet.cancelButtonIndex()) {
    postMovieShouldResume();
    return;
  }
  if (sheet.tag() != kAddToPlaylistSheetTag) return;
  if (buttonIndex == 0) {
    showNewPlaylistPrompt();
    return;
  }
  // Button k maps to listed_[k - 1]: button 2 adds to listed_[1].
  if (buttonIndex > 0) addCurrentVideoToPlaylistAt(static_cast<std::size_t>(buttonIndex - 1));
}

void ZMPlaylistManagerUIHelper::addCurrentVideoToPlaylistAt(std::size_t position) {
  auto& store = ZMPlaylistManager::defaultManager();
  // Rejects a position past the snapshot and the case where no video was set, so a stale click
  // does nothing.
  if (position >= listed_.size() || !currentVideo_) return;
  // The loaded record is shared with every screen: the edit goes to a copy the store saves.
  auto copy = ZMPlaylist::copyOf(*listed_[position]);
  auto self = shared_from_this();
  store.addVideo(
      currentVideo_, copy,
      [self](bool success, const std::optional<zarn::Error>&, std::shared_ptr<ZMPlaylist>) {
        // The resume notification is posted after every result, and the toast only after a
        // successful save.
        if (success) self->showSuccessMessage(self->operatingView_);
        postMovieShouldResume();
      },
      nullptr);
}

void ZMPlaylistManagerUIHelper::showNewPlaylistPrompt() {
  auto prompt = AlertPrompt::create(ns::localizedString("alert_title_add_new_playlist"), "\n\n",
                                    ns::localizedString("alert_field_placeholder_title"), weak_from_this(),
                                    ns::localizedString("alert_button_cancel"), ns::localizedString("alert_button_ok"));
  // The prompt belongs to the screen it was asked from: a player a link or a push brings up over
  // that screen takes it away.
  if (operatingView_) {
    prompt->showOwnedBy(operatingView_);
  } else {
    prompt->show();
  }
}

void ZMPlaylistManagerUIHelper::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
  if (buttonIndex == alert.cancelButtonIndex()) {
    postMovieShouldResume();
    return;
  }
  // Only the OK button saves; any other non-cancel button is ignored.
  if (buttonIndex != alert.firstOtherButtonIndex()) return;
  const auto* prompt = dynamic_cast<const AlertPrompt*>(&alert);
  // An alert that is not an AlertPrompt yields an empty title, which saveItem drops.
  saveItem(prompt ? prompt->enteredText() : std::string());
}

void ZMPlaylistManagerUIHelper::saveItem(const std::string& title) {
  if (title.empty()) return;
  // The panel goes on operatingView_ and stays until the store's completion stops it.
  showLoadingIndicator(ns::localizedString("process_creating_playlist"), operatingView_);
  auto self = shared_from_this();
  ZMPlaylistManager::defaultManager().createNewPlaylistWithName(
      title, currentVideo_,
      [self](bool success, const std::optional<zarn::Error>&, std::shared_ptr<ZMPlaylist>) {
        // Stopped before the toast is shown, so the two are not on screen together.
        self->stopLoadingIndicator();
        if (success) self->showSuccessMessage(self->operatingView_);
        postMovieShouldResume();
      },
      nullptr);
}

void ZMPlaylistManagerUIHelper::showSuccessMessage(const std::shared_ptr<ui::View>& view) {
  if (view) {
    auto label = ui::Label::create();
    label->setFrame(ui::Rect(0, 0, kToastWidth, kToastHeight));
    // Centred by operatingView_'s size when one is set, otherwise by the target view's own size.
    label->setCenter(middleOfFrame(operatingView_ ? *operatingView_ : *view));
    label->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.9));
    label->setFont(ui::Font::boldSystemFontOfSize(14));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(ns::localizedString("Added to Playlist   "));
    label->layer().cornerRadius = 6;
    label->setTag(kAddToPlaylistToastTag);
    // On the 250 x 44 toast, y 22 is its vertical middle and x 205 puts the check to the right of
    // the centred text.
    label->addSubview(icon("check-button.png", {205, 22}));
    view->addSubview(label);
    view->bringSubviewToFront(label);
    std::weak_ptr<ZMPlaylistManagerUIHelper> weakSelf = weak_from_this();
    std::weak_ptr<ui::Label> weakLabel = label;
    // Weak captures: if the helper or the label is gone after the delay, the fade is skipped.
    ns::dispatchAfter(kToastVisibleSeconds, [weakSelf, weakLabel] {
      auto self = weakSelf.lock();
      auto shown = weakLabel.lock();
      if (self && shown) self->fadeOutLabel(shown);
    });
  }
  // Posted even when no view was given, so the player resumes without a toast.
  postMovieShouldResume();
}

void ZMPlaylistManagerUIHelper::fadeOutLabel(const std::shared_ptr<ui::Label>& label) {
  std::weak_ptr<ui::Label> weakLabel = label;
  // The faded toast leaves its view, so that repeated additions do not pile up invisible labels.
  ui::View::animateWithDuration(
      kToastFadeSeconds, 0, ui::AnimationOptionCurveEaseOut, [label] { label->setAlpha(0); },
      ns::bindWeak(weakLabel, &ui::Label::removeFromSuperview));
}

void ZMPlaylistManagerUIHelper::showLoadingIndicator(const std::string& text) {
  showLoadingIndicator(text, operatingView_);
}

void ZMPlaylistManagerUIHelper::showLoadingIndicator(const std::string& text, const std::shared_ptr<ui::View>& view) {
  // Only one panel at a time: while the last overlay is still attached, a new request is ignored.
  if (loadingIndicator_ && loadingIndicator_->superview()) return;
  if (!view) return;
  // The status-bar activity indicator is switched on together with the panel and off in
  // stopLoadingIndicator.
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);

  const ui::Point middle = middleOfFrame(*view);
  // The overlay covers the whole view; it is created with the view's frame and re-centred on the
  // bounds at the end, so it sits over the view in its own coordinates.
  auto overlay = ui::View::create(view->frame());
  overlay->setBackgroundColor(ui::Color::clearColor());
  view->addSubview(overlay);
  loadingIndicator_ = overlay;

  auto panel = ui::View::create(ui::Rect(0, 0, kPanelWidth, kPanelHeight));
  panel->setCenter(middle);
  panel->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.85));
  panel->layer().cornerRadius = 6;
  panel->setTag(kPlaylistLoadingPanelTag);
  overlay->addSubview(panel);

  const ui::Point panelMiddle{kPanelWidth / 2, kPanelHeight / 2};
  auto label = ui::Label::create();
  label->setFrame(ui::Rect(0, 0, kPanelWidth, 20));
  // With the 80-point panel, the text centre sits at y 64, below the spinner, which is at y 32.
  label->setCenter({panelMiddle.x, panelMiddle.y + 24});
  label->setFont(ui::Font::boldSystemFontOfSize(12));
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(text);
  panel->addSubview(label);

  auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::WhiteLarge);
  spinner->setCenter({panelMiddle.x, panelMiddle.y - 8});
  spinner->startAnimating();
  panel->addSubview(spinner);

  overlay->setCenter(view->bounds().center());
}

void ZMPlaylistManagerUIHelper::stopLoadingIndicator() {
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  // The overlay leaves the view but the pointer stays; its missing superview is what lets the next
  // panel be shown.
  if (loadingIndicator_) loadingIndicator_->removeFromSuperview();
}

void ZMPlaylistManagerUIHelper::showCallout(const std::string& text, const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  // Finding the earlier bubble by its tag keeps at most one callout on the view.
  if (auto previous = view->viewWithTag(kPlaylistCalloutTag)) previous->removeFromSuperview();

  const ui::Font font = ui::Font::fontWithName("ProximaNovaA-Black", 14);
  const ui::Rect frame = view->frame();
  // The text is wrapped to at most three quarters of the view's width and half its height: a 320 x
  // 480 view allows 240 x 240.
  const ui::Size textSize = ui::sizeWithFont(text, font, ui::Size{frame.width() * 3 / 4, frame.height() / 2});

  auto bubble =
      ui::View::create(ui::Rect(0, 0, textSize.width + 2 * kCalloutPadding, textSize.height + 2 * kCalloutPadding));
  bubble->setBackgroundColor(ui::Color::rgb(1.0, 0, 49.0 / 255, 1.0));
  bubble->layer().cornerRadius = 10;
  auto label = ui::Label::create();
  label->setFrame(ui::Rect(kCalloutPadding, kCalloutPadding, textSize.width, textSize.height));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setFont(font);
  label->setTextColor(ui::Color::whiteColor());
  label->setText(text);
  bubble->addSubview(label);

  bubble->setCenter(middleOfFrame(*view));
  // Flexible margins on all sides keep the bubble centred if the view is resized while it shows.
  bubble->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                              ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
  view->addSubview(bubble);
  bubble->setTag(kPlaylistCalloutTag);
  bubble->setAlpha(1);

  std::weak_ptr<ui::View> weakBubble = bubble;
  // kCalloutVisibleSeconds is the delay before a kCalloutFadeSeconds fade; the completion, bound
  // weakly, then removes the bubble.
  ui::View::animateWithDuration(
      kCalloutFadeSeconds, kCalloutVisibleSeconds, ui::AnimationOptionAllowAnimatedContent,
      [bubble] { bubble->setAlpha(0); }, ns::bindWeak(weakBubble, &ui::View::removeFromSuperview));
}

void ZMPlaylistManagerUIHelper::addVideoToZTVWatchLaterPlaylist(const std::shared_ptr<Video>& video, bool showCallout,
                                                                const std::shared_ptr<ui::View>& view,
                                                                ZMPlaylistManager::Completion completion) {
  // No video means no change, and the caller is told it failed.
  if (!video) {
    if (completion) completion(false, std::nullopt, nullptr);
    return;
  }
  auto& store = ZMPlaylistManager::defaultManager();
  std::shared_ptr<ZMPlaylist> watchLater;
  for (const auto& playlist : store.mPlaylists()) {
    // The first playlist with exactly this title is taken; a differently spelled title is not
    // matched.
    if (playlist->title() == kWatchLaterPlaylistTitle) {
      watchLater = playlist;
      break;
    }
  }

  if (watchLater) {
    const auto videos = watchLater->videos().value_or(Playlist::Videos{});
    // Only the last video is compared, so a video added earlier and followed by others is appended
    // again.
    if (!videos.empty() && sameIsrc(videos.back(), video)) {
      if (showCallout)
        this->showCallout(ns::localizedString("This song already exists in your Watch Later Playlist."), view);
      // An immediate repeat counts as success even though nothing is saved.
      if (completion) completion(true, std::nullopt, nullptr);
      return;
    }
  }

  auto self = shared_from_this();
  // Wraps the caller's completion so the callout appears only after a store call that succeeded,
  // whether it created or updated.
  auto done = [self, showCallout, view, completion](bool success, const std::optional<zarn::Error>& error,
                                                    std::shared_ptr<ZMPlaylist> playlist) {
    if (success && showCallout) self->showCallout(kWatchLaterAddedText, view);
    if (completion) completion(success, error, std::move(playlist));
  };

  if (!watchLater) {
    // The first use creates the list with this video as its only entry.
    store.createNewPlaylistWithName(std::string(kWatchLaterPlaylistTitle), video, done, nullptr);
    return;
  }
  // The loaded record is shared with every screen: the edit goes to a copy the store saves.
  auto copy = ZMPlaylist::copyOf(*watchLater);
  // The new count is the stored count plus one, taken from the record rather than from the size of
  // its video list.
  const std::int64_t count = copy->videoCount();
  auto videos = copy->videos().value_or(Playlist::Videos{});
  videos.push_back(video);
  copy->setVideos(std::move(videos));
  copy->setVideoCount(count + 1);
  store.updatePlaylist(copy, done, nullptr);
}

}  // namespace zarn
