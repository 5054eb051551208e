#pragma once
// What the playlists screen shows while there are no playlists: a heading, a line of
// instructions and a picture, centred one under the other on the screen's dark background.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class EmptyPlaylistsView : public ui::View {
public:
  static constexpr double kHeadingTop = 62;
  static constexpr double kInstructionsTop = 83;
  static constexpr double kPictureTop = 135;

  explicit EmptyPlaylistsView(ui::Rect frame);
  static std::shared_ptr<EmptyPlaylistsView> create(ui::Rect frame) {
    return std::make_shared<EmptyPlaylistsView>(frame);
  }

  const std::shared_ptr<ui::Label>& heading() const { return heading_; }
  const std::shared_ptr<ui::Label>& instructions() const { return instructions_; }
  const std::shared_ptr<ui::ImageView>& picture() const { return picture_; }

private:
  std::shared_ptr<ui::Label> heading_;
  std::shared_ptr<ui::Label> instructions_;
  std::shared_ptr<ui::ImageView> picture_;
};
