#pragma once
// The placard the TV panel's mini player shows while the picture plays on an external screen: the
// "TV connected" picture with its localized caption, at the back of the mini player. Main thread only.

#include <memory>

namespace ui {
class ImageView;
class View;
}  // namespace ui

class TVConnectedPlacard {
public:
  // A new placard at the back of `miniPlayer` (an earlier one goes), its caption placed for the
  // status bar's orientation.
  void show(const std::shared_ptr<ui::View>& miniPlayer);
  void remove();
  // Places the caption for full screen or for the mini player.
  void place(bool fullScreen);
  std::shared_ptr<ui::ImageView> view() const { return placard_; }

private:
  std::shared_ptr<ui::ImageView> placard_;
};
