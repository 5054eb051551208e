/*
 * Builds a table row for a playlist on top of CellBase. The constructor styles the labels and sets
 * the arrow and the placeholder image, and onEntityChanged fills the labels from the entity when
 * it is a Playlist. The layout, selection and highlight overrides then adjust what the base class
 * has just set.
 */
#include "Classes/shell/PlaylistCell.h"

#include "Classes/model/FormatText.h"
#include "Classes/model/Playlist.h"
#include "platform/foundation/LocalizedString.h"

namespace zarn {
namespace {

std::shared_ptr<ui::ImageView> rowArrow() {
  auto arrow = ui::ImageView::create(ui::Rect(0, 0, 8, 12));
  arrow->setImage(ui::Image::imageNamed("arrow_right.png"));
  return arrow;
}

// Moves the label's left edge 3 points to the left while its right edge stays put; layoutSubviews
// applies this after every base layout.
void widenLeft(ui::Label& label) {
  const ui::Rect f = label.frame();
  label.setFrame(ui::Rect(f.x() - 3, f.y(), f.width() + 3, f.height()));
}

std::string videoCountText(std::int64_t count) {
  // A count of 1 uses the singular string as it is, and any other count, 0 included, fills the
  // plural format. For example, 3 fills "%d Videos" to "3 Videos", and a format that cannot be
  // filled is shown unfilled.
  const std::string format = ns::localizedString(count == 1 ? "1 Video" : "%d Videos");
  if (count == 1) return format;
  return formatChecked(format, {count}).value_or(format);
}

}  // namespace

PlaylistCell::PlaylistCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : CellBase(style, std::move(reuseIdentifier)) {
  setAccessoryView(rowArrow());
  textLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
  textLabel()->setTextColor(ui::Color::whiteColor());
  textLabel()->setNumberOfLines(2);
  if (auto detail = detailTextLabel()) {
    detail->setFont(ui::Font::boldSystemFontOfSize(11));
    detail->setTextColor(ui::Color::whiteColor());
    detail->setNumberOfLines(2);
  }
  imageView()->setImage(ui::Image::imageNamed("placeholder.png"));
}

void PlaylistCell::onEntityChanged() {
  CellBase::onEntityChanged();
  // An entity that is not a Playlist, or no entity at all, leaves both labels empty; a playlist
  // without a title shows an empty title.
  auto playlist = std::dynamic_pointer_cast<Playlist>(entity());
  textLabel()->setText(playlist ? playlist->title().value_or("") : "");
  if (auto detail = detailTextLabel()) detail->setText(playlist ? videoCountText(playlist->videoCount()) : "");
  replaceThumbnailView();
}

void PlaylistCell::layoutSubviews() {
  CellBase::layoutSubviews();
  widenLeft(*textLabel());
  if (auto detail = detailTextLabel()) widenLeft(*detail);
  indexLabel()->setFrame(ui::Rect(0, 44, 18, 18));
}

void PlaylistCell::setCell(bool) { indexLabel()->setBackgroundColor(badgeColour()); }

void PlaylistCell::setSelected(bool selected, bool animated) {
  CellBase::setSelected(selected, animated);
  setCell(selected);
}

void PlaylistCell::setHighlighted(bool highlighted, bool animated) {
  CellBase::setHighlighted(highlighted, animated);
  setCell(highlighted);
}

}  // namespace zarn
