/*
 * Styles a category row once, when it is built: the base cell's title label gets white bold
 * 13-point text on one line with a clear background, and an 8 x 12 right-arrow image becomes the
 * accessory.
 */
#include "Classes/browse/CategoryCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

CategoryCell::CategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : zarn::CellBase(style, std::move(reuseIdentifier)) {
  const auto text = textLabel();
  text->setFont(ui::Font::boldSystemFontOfSize(13));
  text->setTextColor(ui::Color::whiteColor());
  text->setNumberOfLines(1);
  text->setBackgroundColor(ui::Color::clearColor());
  if (const auto detail = detailTextLabel()) detail->setBackgroundColor(ui::Color::clearColor());
  auto arrow = ui::ImageView::create(ui::Rect(0, 0, 8, 12));
  arrow->setImage(ui::Image::imageNamed("arrow_right.png"));
  setAccessoryView(arrow);
}
