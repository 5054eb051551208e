#pragma once
// An image-based progress bar: the background image, with the bar image centred on it showing its
// left part, at its own scale, as far as the progress goes (0 to 1; values outside are clamped).
// The bar is a layer anchored at its left edge: bounds (0, 0, bar width x p, bar height), contents
// rectangle (0, 0, p, 1).

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace zarn {

class ProgressBar : public ui::View {
public:
  // A plain view with no images and no subviews.
  explicit ProgressBar(ui::Rect frame = {});
  // The background image's size, centred on `center`.
  static std::shared_ptr<ProgressBar> withImages(std::shared_ptr<ui::Image> backgroundImage,
                                                 std::shared_ptr<ui::Image> barImage, ui::Point center);

  void setupSubviews();
  double progress() const { return progress_; }
  void setProgress(double progress);

  std::shared_ptr<ui::Image> backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<ui::Image> image) { backgroundImage_ = std::move(image); }
  std::shared_ptr<ui::Image> barImage() const { return barImage_; }
  void setBarImage(std::shared_ptr<ui::Image> image) { barImage_ = std::move(image); }
  // The layer that shows the filled part, and the part of the bar image it shows (unit rectangle).
  std::shared_ptr<ui::ImageView> barLayer() const { return barLayer_; }
  ui::Rect barContentsRect() const { return contentsRect_; }

private:
  std::shared_ptr<ui::Image> backgroundImage_;
  std::shared_ptr<ui::Image> barImage_;
  std::shared_ptr<ui::ImageView> barLayer_;
  ui::Rect contentsRect_;
  double progress_ = 0;
};

}  // namespace zarn
