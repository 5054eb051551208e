#pragma once
// The TV panel's live picture on an external screen. While TV-out runs, the player's picture plays
// in the TV-out window with the channel logo and the now-playing banner, and the mini player shows
// a "TV connected" placard (the picture with its localized caption, at the back of the mini
// player); when TV-out stops, all of it comes back to the mini player. Main thread only.
//
//   tvOut_ = std::make_shared<TVOutPicture>(player, miniPlayer, controls);
//   tvOut_->send();       // the panel opened, or TV-out started
//   tvOut_->bringBack();  // TV-out stopped

#include <memory>

class ZarnTVControlView;
class ZarnTVPlayer;

namespace ui {
class ImageView;
class View;
}  // namespace ui

class TVOutPicture {
public:
  TVOutPicture(std::shared_ptr<ZarnTVPlayer> player, std::shared_ptr<ui::View> miniPlayer,
               std::shared_ptr<ZarnTVControlView> controls);

  // Whether TV-out runs.
  static bool isPlaying();
  // Moves the picture, the logo and the banner to the external screen and lays the placard: false
  // with one screen, or while TV-out is only being started (its start notification comes again).
  bool send();
  // The picture, the banner and the logo's place back in the mini player; the placard goes.
  void bringBack();
  // Places the placard's caption for full screen or for the mini player, while TV-out runs.
  void placeCaption(bool fullScreen);
  std::shared_ptr<ui::ImageView> placard() const { return placard_; }

private:
  void showPlacard();
  // The logo and the now-playing banner follow the picture.
  void moveAccessories(bool toExternal);

  std::shared_ptr<ZarnTVPlayer> player_;
  std::shared_ptr<ui::View> miniPlayer_;
  std::shared_ptr<ZarnTVControlView> controls_;
  std::shared_ptr<ui::ImageView> placard_;
};
