/*
 * withImages sizes the view to its background image, centres it on a point and calls
 * setupSubviews. setupSubviews adds the background and a zero-width bar layer anchored at its left
 * edge. setProgress then widens that layer, and its contents rectangle, in step with the clamped
 * progress.
 */
#include "Classes/shell/ProgressBar.h"

#include <algorithm>

namespace zarn {

ProgressBar::ProgressBar(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<ProgressBar> ProgressBar::withImages(std::shared_ptr<ui::Image> backgroundImage,
                                                     std::shared_ptr<ui::Image> barImage, ui::Point center) {
  const ui::Size size = backgroundImage ? backgroundImage->size() : ui::Size{};
  auto bar = std::make_shared<ProgressBar>(
      ui::Rect(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height));
  bar->backgroundImage_ = std::move(backgroundImage);
  bar->barImage_ = std::move(barImage);
  bar->setupSubviews();
  return bar;
}

void ProgressBar::setupSubviews() {
  const ui::Size background = backgroundImage_ ? backgroundImage_->size() : ui::Size{};
  const ui::Size barSize = barImage_ ? barImage_->size() : ui::Size{};
  auto backgroundView = ui::ImageView::withImage(backgroundImage_);
  backgroundView->setFrame(bounds());
  addSubview(backgroundView);

  barLayer_ = ui::ImageView::create();
  // The frame is set after the left anchor, so it places the layer centred on the background. The
  // zero-width bounds that follow keep the left edge where that frame put it.
  barLayer_->setAnchorPoint({0, 0.5});
  barLayer_->setFrame(ui::Rect(background.width / 2 - barSize.width / 2, background.height / 2 - barSize.height / 2,
                               barSize.width, barSize.height));
  // Anchored at its left edge, the bar grows to the right from there.
  barLayer_->setBounds(ui::Rect(0, 0, 0, barSize.height));
  barLayer_->setImage(barImage_);
  contentsRect_ = ui::Rect(0, 0, 0, 1);
  progress_ = 0;
  addSubview(barLayer_);
}

void ProgressBar::setProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  if (!barLayer_) return;
  const ui::Size barSize = barImage_ ? barImage_->size() : ui::Size{};
  // For example, a 180x10 bar image at progress 0.25 gives bounds (0, 0, 45, 10) and contents
  // rectangle (0, 0, 0.25, 1). Before setupSubviews has run, only progress_ is stored.
  barLayer_->setBounds(ui::Rect(0, 0, barSize.width * progress_, barSize.height));
  contentsRect_ = ui::Rect(0, 0, progress_, 1);
}

}  // namespace zarn
