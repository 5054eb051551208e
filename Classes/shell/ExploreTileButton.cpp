/*
 * Lays out a picture tile. The dark strip is made on the first layout and reused after that. The
 * subviews are stacked image, strip, title from back to front, and the frames are set after the
 * base layout so they replace whatever it set.
 */
#include "Classes/shell/ExploreTileButton.h"

#include "Classes/interface/ViewGeometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace zarn {

void ExploreTileButton::layoutSubviews() {
  const double w = width(*this);
  const double h = height(*this);
  if (!titleBackground_) {
    titleBackground_ = ui::View::create();
    titleBackground_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
    addSubview(titleBackground_);
  }
  titleBackground_->setFrame(ui::Rect(0, h - 25, w, 25));
  if (imageView()->superview()) sendSubviewToBack(imageView());
  bringSubviewToFront(titleBackground_);
  if (titleLabel()->superview()) bringSubviewToFront(titleLabel());

  ui::Button::layoutSubviews();
  imageView()->setFrame(ui::Rect(0, 0, w, h));
  auto title = titleLabel();
  title->setTextAlignment(ui::TextAlignment::Left);
  title->setShadowColor(ui::Color::blackColor());
  title->setShadowOffset({1, 1});
  title->setFont(ui::Font::boldSystemFontOfSize(16));
  // A tile 160 by 120 puts the strip at (0, 95, 160, 25) and the title at (9, 95, 151, 25).
  title->setFrame(ui::Rect(9, h - 25, w - 9, 25));
}

}  // namespace zarn
