/*
 * Builds the loading cover on the first show and reuses it after that. show() places the cover,
 * attaches it and starts the spinner; hide() detaches it and stops the spinner. The cover's size
 * comes from the view passed to that first show, so a later show over a view of another size keeps
 * the first size.
 */
#include "Classes/browse/EpisodeLoadingOverlay.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Label.h"

void EpisodeLoadingOverlay::build(const ui::View& view) {
  cover_ = ui::View::create(view.bounds());
  cover_->setBackgroundColor(ui::Color::blackColor());
  cover_->setAlpha(0.4);
  const ui::Rect bounds = view.bounds();
  auto box = ui::View::create(ui::Rect(0, 0, kBoxSize.width, kBoxSize.height));
  // The box is centred in the view's bounds; for a 320 x 480 view its centre is (160, 240).
  box->setCenter({bounds.width() / 2, bounds.height() / 2});
  box->setBackgroundColor(ui::Color::blackColor().withAlpha(0.85));
  box->layer().cornerRadius = 6;
  box->setTag(kBoxTag);
  cover_->addSubview(box);

  auto label = ui::Label::create(ui::Rect(0, 0, kBoxSize.width, 20));
  label->setCenter({kBoxSize.width / 2, kBoxSize.height / 2 + 24});
  label->setFont(ui::Font::boldSystemFontOfSize(12));
  label->setText(ns::localizedString("process_Loading"));
  label->setTextColor(ui::Color::whiteColor());
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  box->addSubview(label);

  spinner_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::WhiteLarge);
  // The spinner sits 8 points above the box's middle and the label 24 below it, which puts them at
  // y 32 and y 64 in the 80-point box.
  spinner_->setCenter({kBoxSize.width / 2, kBoxSize.height / 2 - 8});
  box->addSubview(spinner_);
}

void EpisodeLoadingOverlay::show(ui::View& view, double top) {
  if (!cover_) build(view);
  ui::Rect frame = cover_->frame();
  frame.origin.y = top;
  cover_->setFrame(frame);
  view.addSubview(cover_);
  spinner_->startAnimating();
}

void EpisodeLoadingOverlay::hide() {
  if (!cover_) return;
  cover_->removeFromSuperview();
  spinner_->stopAnimating();
}
