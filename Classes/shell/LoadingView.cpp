/*
 * Builds the loading badge in one go: the indicator, colours and text are all set in the
 * constructor, and no later layout moves them.
 */
#include "Classes/shell/LoadingView.h"

#include "platform/foundation/LocalizedString.h"

namespace zarn {

LoadingView::LoadingView(ui::Rect frame)
    : ui::View(frame),
      indicator_(ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White)),
      label_(ui::Label::create()) {
  const double width = frame.width();
  const double height = frame.height();
  layer().cornerRadius = 8;
  setBackgroundColor(ui::Color::hsb(0, 0, 0, 0.8));

  indicator_->setCenter({20, height / 2});
  addSubview(indicator_);
  indicator_->startAnimating();

  const double indicatorWidth = indicator_->frame().width();
  // An indicator 20 points wide is centred at x 20 and ends at 30. The label starts at 40 and
  // takes the rest of the width and the full height.
  label_->setFrame(ui::Rect(indicatorWidth + 20, 0, width - indicatorWidth - 20, height));
  label_->setFont(ui::Font::boldSystemFontOfSize(14));
  label_->setTextColor(ui::Color::whiteColor());
  label_->setBackgroundColor(ui::Color::clearColor());
  label_->setText(ns::localizedString("process_Loading"));
  addSubview(label_);
}

}  // namespace zarn
