/*
 * Drives a screen's add-to-playlist action sheet for the video it was given, with the screen as
 * host through a weak pointer. show() snapshots the store's playlists and lists them after a
 * new-playlist entry; the host forwards the chosen button to clickedButtonAtIndex, which maps it
 * back to that snapshot. A successful add shows a toast on the host's view.
 */
#include "Classes/screens/AddToPlaylistSheet.h"

#include "Classes/model/Video.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/shell/ZarnActionSheet.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace zarn {

void AddToPlaylistSheet::show() {
  const auto host = host_.lock();
  // Once the host screen is gone, nothing is shown and the snapshot is left as it was.
  if (!host) return;
  listed_ = ZMPlaylistManager::defaultManager().mPlaylists();
  std::vector<std::string> titles{ns::localizedString("action_sheet_new_playlist")};
  for (const auto& playlist : listed_) titles.push_back(playlist->title().value_or(""));
  const auto sheet =
      ZarnActionSheet::create(ns::localizedString("action_sheet_add_video_to"), host_,
                              ns::localizedString("Shared_CancelButton"), std::nullopt, std::move(titles));
  sheet->setTag(kAddToPlaylistSheetTag);
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  sheet->showInView(host->playlistSheetView());
}

void AddToPlaylistSheet::clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex() || sheet.tag() != kAddToPlaylistSheetTag) return;
  if (buttonIndex == 0) {
    if (const auto host = host_.lock()) host->showNewPlaylistPrompt();
    return;
  }
  // Computed before the range check; a negative index is rejected by the check that follows.
  const auto position = static_cast<std::size_t>(buttonIndex - 1);
  if (buttonIndex < 0 || position >= listed_.size() || !video_) return;
  // The listed record is shared with every reader: the store adds to a copy.
  const auto copy = ZMPlaylist::initFromDictionary(listed_[position]->toDictionary());
  if (!copy) return;
  ZMPlaylistManager::defaultManager().addVideo(
      video_, copy,
      [weak = host_](bool success, const std::optional<Error>&, std::shared_ptr<ZMPlaylist>) {
        const auto host = weak.lock();
        if (!host || !success) return;
        if (const auto view = host->playlistSheetView()) showAddedToast(*view);
      },
      nullptr);
}

void AddToPlaylistSheet::showAddedToast(ui::View& view) {
  const ui::Rect bounds = view.bounds();
  const auto toast = ui::Label::create(ui::Rect(0, 0, 250, 44));
  toast->setCenter(ui::Point{bounds.width() / 2, bounds.height() / 2});
  toast->setBackgroundColor(ui::Color::blackColor());
  toast->setAlpha(0.9);
  toast->setFont(ui::Font::boldSystemFontOfSize(14));
  toast->setTextColor(ui::Color::whiteColor());
  toast->setTextAlignment(ui::TextAlignment::Center);
  toast->setText(ns::localizedString("Added to Playlist   "));
  toast->layer().cornerRadius = 6;
  toast->setTag(kAddToPlaylistToastTag);
  const auto check = ui::ImageView::create(ui::Rect(0, 0, 16, 16));
  check->setImage(ui::Image::imageNamed("check-button.png"));
  check->setCenter(ui::Point{205, 22});
  toast->addSubview(check);
  view.addSubview(toast);
  view.bringSubviewToFront(toast);
  // Fully visible for kToastWait (2.0 s), it then fades over kToastFade (0.5 s); the toast is kept
  // alive by the completion that removes it.
  ui::View::animateWithDuration(
      kToastFade, kToastWait, ui::AnimationOptionAllowAnimatedContent, [toast] { toast->setAlpha(0); },
      [toast](bool) { toast->removeFromSuperview(); });
}

}  // namespace zarn
