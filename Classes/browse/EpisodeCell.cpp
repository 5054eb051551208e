/*
 * Builds and keeps up an episode row on top of CellBase. The constructor styles the labels and
 * sets the placeholder picture, and layoutSubviews adjusts what the base layout produced.
 * onEntityChanged refills the title, clears the detail line and renews the arrow each time a new
 * entity is set. Highlight and selection both pass to setCell, so a subclass can redraw a lit row
 * in one place.
 */
#include "Classes/browse/EpisodeCell.h"

#include "Classes/model/Episode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

EpisodeCell::EpisodeCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : zarn::CellBase(style, std::move(reuseIdentifier)) {
  const auto text = textLabel();
  text->setFont(ui::Font::boldSystemFontOfSize(13));
  text->setTextColor(ui::Color::whiteColor());
  text->setNumberOfLines(2);
  text->setBackgroundColor(ui::Color::clearColor());
  imageView()->setImage(ui::Image::imageNamed("placeholder.png"));
  if (const auto detail = detailTextLabel()) detail->setBackgroundColor(ui::Color::clearColor());
}

void EpisodeCell::layoutSubviews() {
  zarn::CellBase::layoutSubviews();
  const auto text = textLabel();
  ui::Rect frame = text->frame();
  // Moves the title 3 points left and widens it by the same 3, so its right edge stays where the
  // base layout put it.
  frame.origin.x -= 3;
  frame.size.width += 3;
  text->setFrame(frame);
  imageView()->setFrame(ui::Rect(4, 6, kThumbnailWidth, kThumbnailHeight));
}

void EpisodeCell::setHighlighted(bool highlighted, bool animated) {
  zarn::CellBase::setHighlighted(highlighted, animated);
  setCell(highlighted);
}

void EpisodeCell::setSelected(bool selected, bool animated) {
  zarn::CellBase::setSelected(selected, animated);
  setCell(selected);
}

void EpisodeCell::onEntityChanged() {
  zarn::CellBase::onEntityChanged();
  auto arrow = ui::ImageView::create(ui::Rect(0, 0, 8, 12));
  arrow->setImage(ui::Image::imageNamed("arrow_right.png"));
  setAccessoryView(arrow);
  const auto episode = std::dynamic_pointer_cast<Episode>(entity());
  textLabel()->setText(episode ? episode->title().value_or("") : std::string());
  if (const auto detail = detailTextLabel()) detail->setText("");
  const auto index = indexLabel();
  // The index label joins the picture only when it has text, so a row without a number shows no
  // empty badge.
  if (index && !index->text().empty()) imageView()->addSubview(index);
}
