/*
 * Styles the show-more row once and reacts to highlight and selection. Highlighting only recolours
 * the title; selecting adds a tagged spinner, and deselecting finds that spinner by its tag and
 * removes it.
 */
#include "Classes/browse/GetMoreCell2.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

GetMoreCell2::GetMoreCell2(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  auto highlight = ui::ImageView::create();
  highlight->setImage(ui::Image::imageNamed("cell_bg_highlight@2x.png"));
  // The highlight image shows behind the row while it is selected; the row's own background stays
  // clear.
  setSelectedBackgroundView(highlight);
  setBackgroundColor(ui::Color::clearColor());
  const auto label = textLabel();
  label->setFont(ui::Font::boldSystemFontOfSize(14));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clearColor());
}

void GetMoreCell2::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  textLabel()->setTextColor(highlighted ? ui::Color::whiteColor() : ui::Color::rgb255(220, 220, 220));
}

void GetMoreCell2::setSelected(bool selected, bool animated) {
  ui::TableViewCell::setSelected(selected, animated);
  if (selected && !viewWithTag(kSpinnerTag)) {
    // Selected again while selected: one spinner, so that deselecting leaves none behind.
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
    spinner->setTag(kSpinnerTag);
    // The spinner is added to the cell, not its content view, so (30, 32.5) is in the cell's own
    // coordinates.
    spinner->setCenter(kSpinnerCenter);
    addSubview(spinner);
    spinner->startAnimating();
  } else if (!selected) {
    if (const auto spinner = viewWithTag(kSpinnerTag)) spinner->removeFromSuperview();
  }
}
