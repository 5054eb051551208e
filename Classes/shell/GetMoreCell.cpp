/*
 * Builds and runs the show-more row. The constructor makes the accessory indicator and the two
 * transparent count labels, and layout centres the labels near the top. Highlighting or selecting
 * lights their text. Selecting adds one spinner of its own, found again by kSelectionSpinnerTag,
 * and deselecting removes it.
 */
#include "Classes/shell/GetMoreCell.h"

#include "platform/ui/ImageView.h"

namespace zarn {
namespace {

// The two count labels differ only in font size (14 and 13); their frames are set in
// layoutSubviews.
std::shared_ptr<ui::Label> makeCountLabel(double fontSize) {
  auto label = std::make_shared<ui::Label>(ui::Rect{});
  label->setFont(ui::Font::boldSystemFontOfSize(fontSize));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

}  // namespace

GetMoreCell::GetMoreCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      activityIndicator_(ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White)),
      countLabel_(makeCountLabel(14)),
      countDetailLabel_(makeCountLabel(13)) {
  auto highlight = ui::ImageView::create();
  highlight->setImage(ui::Image::imageNamed("cell_bg_highlight@2x.png"));
  setSelectedBackgroundView(highlight);
  setBackgroundColor(ui::Color::clearColor());
  setAccessoryView(activityIndicator_);
  addSubview(countLabel_);
  addSubview(countDetailLabel_);
}

void GetMoreCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = frame().width();
  countLabel_->setFrame(ui::Rect(0, 0, width, 20));
  // In a cell 320 points wide both labels are centred at x 160, at y 23 and y 42, so the detail
  // sits just below the count.
  countLabel_->setCenter({bounds().width() / 2, 23});
  countDetailLabel_->setFrame(ui::Rect(0, 0, width, 20));
  countDetailLabel_->setCenter({width / 2, 42});
}

void GetMoreCell::showLabelsLit(bool lit) {
  // Lit means white for both labels. Unlit keeps them apart in greys, with the count lighter than
  // the detail.
  countLabel_->setTextColor(lit ? ui::Color::whiteColor() : ui::Color::rgb255(220, 220, 220));
  countDetailLabel_->setTextColor(lit ? ui::Color::whiteColor() : ui::Color::rgb255(150, 150, 150));
}

void GetMoreCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  showLabelsLit(highlighted);
}

void GetMoreCell::setSelected(bool selected, bool animated) {
  ui::TableViewCell::setSelected(selected, animated);
  if (selected && !viewWithTag(kSelectionSpinnerTag)) {
    // Selected again while selected: one spinner, so that deselecting leaves none behind.
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
    spinner->setTag(kSelectionSpinnerTag);
    spinner->setCenter({60, 40});
    addSubview(spinner);
    spinner->startAnimating();
  } else if (!selected) {
    if (auto spinner = viewWithTag(kSelectionSpinnerTag)) spinner->removeFromSuperview();
  }
  // Deselecting dims the labels again, whatever an earlier highlight had set.
  showLabelsLit(selected);
}

}  // namespace zarn
