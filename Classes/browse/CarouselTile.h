#pragma once
// One featured carousel entry as a picture tile: the entry's wide picture, a translucent dark shade,
// the artist line and the song line in white at the bottom left, and above them the tag pill
// (ZarnArrowLabel) with the entry's header word in the colours of that word.
//
// Setting another entry marks the tile for layout, and the next layout pass applies it (setting
// the same entry object again does nothing). The image view and the shade keep the size the tile
// had when it was made. Main thread only.

#include <memory>

#include "platform/ui/View.h"

class Carousel;
class ZarnArrowLabel;

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CarouselTile : public ui::View {
public:
  explicit CarouselTile(ui::Rect frame = {});
  static std::shared_ptr<CarouselTile> create(ui::Rect frame = {}) { return std::make_shared<CarouselTile>(frame); }

  const std::shared_ptr<Carousel>& carousel() const { return carousel_; }
  void setCarousel(std::shared_ptr<Carousel> carousel);

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::View>& mediumView() const { return mediumView_; }
  const std::shared_ptr<ui::Label>& artistLabel() const { return artistLabel_; }
  const std::shared_ptr<ui::Label>& songLabel() const { return songLabel_; }
  const std::shared_ptr<ZarnArrowLabel>& arrowLabel() const { return arrowLabel_; }

  // The pixel size of a tile's picture: 640 x 360 on a screen of scale 2 or more, else 320 x 180.
  static int carouselWidth();
  static int carouselHeight();

  void layoutSubviews() override;

  // The artist line shrinks 2 pt at a time while it is too wide, never below this size.
  static constexpr double kArtistShrinkStop = 17;

private:
  std::shared_ptr<Carousel> carousel_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::View> mediumView_;
  std::shared_ptr<ui::Label> artistLabel_;
  std::shared_ptr<ui::Label> songLabel_;
  std::shared_ptr<ZarnArrowLabel> arrowLabel_;
};
