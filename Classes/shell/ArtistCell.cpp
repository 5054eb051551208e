/*
 * Builds a row that shows an artist: white two-line name, a placeholder thumbnail, and an on-tour
 * badge made of an image and a slanted localized caption. setEntity fills the name, clears the
 * detail text, and adds or removes the badge on the thumbnail. layoutSubviews runs the base layout
 * first and then fixes the thumbnail at 122 x 70 with the badge in its lower left corner.
 */
#include "Classes/shell/ArtistCell.h"

#include <numbers>

#include "Classes/model/Artist.h"
#include "platform/foundation/LocalizedString.h"

namespace zarn {

ArtistCell::ArtistCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : CellBase(style, std::move(reuseIdentifier)) {
  textLabel()->setFont(ui::Font::boldSystemFontOfSize(13));
  textLabel()->setTextColor(ui::Color::whiteColor());
  textLabel()->setNumberOfLines(2);
  textLabel()->setBackgroundColor(ui::Color::clearColor());
  if (auto detail = detailTextLabel()) detail->setBackgroundColor(ui::Color::clearColor());
  imageView()->setImage(ui::Image::imageNamed("placeholder.png"));

  onTourTag_ = ui::ImageView::withImage(ui::Image::imageNamed("artist_ontour.png"));
  auto caption = std::make_shared<ui::Label>(onTourTag_->bounds());
  caption->setBackgroundColor(ui::Color::clearColor());
  caption->setTextColor(ui::Color::whiteColor());
  caption->setText(ns::localizedString("img_txt_on_tour"));
  caption->setFont(ui::Font::boldSystemFontOfSize(7));
  caption->setTag(kOnTourCaptionTag);
  // The caption turns 45 degrees and then moves by (-6, 6) to lie across the badge image.
  caption->setTransform(ui::AffineTransform::makeRotation(std::numbers::pi / 4).translate(-6, 6));
  onTourTag_->addSubview(caption);
}

void ArtistCell::setEntity(std::shared_ptr<EntityBase> entity) {
  CellBase::setEntity(entity);
  // The arrow accessory is added once; a reused row whose accessory is already an image view keeps
  // it.
  if (!std::dynamic_pointer_cast<ui::ImageView>(accessoryView())) {
    auto arrow = ui::ImageView::create(ui::Rect(0, 0, 8, 12));
    arrow->setImage(ui::Image::imageNamed("arrow_right.png"));
    setAccessoryView(arrow);
  }
  auto artist = std::dynamic_pointer_cast<Artist>(entity);
  // A non-artist entity, or an artist with no name, leaves the name empty.
  textLabel()->setText(artist ? artist->name().value_or("") : "");
  if (auto detail = detailTextLabel()) detail->setText("");
  // The index badge is put on the thumbnail only while it has text.
  if (!indexLabel()->text().empty()) imageView()->addSubview(indexLabel());
  if (artist && artist->isOnTour()) {
    imageView()->addSubview(onTourTag_);
  } else {
    onTourTag_->removeFromSuperview();
  }
}

void ArtistCell::layoutSubviews() {
  CellBase::layoutSubviews();
  const ui::Rect t = textLabel()->frame();
  // The name moves 3 points left and grows 3 points wider, so its right edge stays where it was.
  textLabel()->setFrame(ui::Rect(t.x() - 3, t.y(), t.width() + 3, t.height()));
  imageView()->setFrame(ui::Rect(4, 6, 122, 70));
  // The badge is 40 x 40 at the thumbnail's bottom, y = 70 - 40 = 30.
  onTourTag_->setFrame(ui::Rect(0, imageView()->frame().height() - 40, 40, 40));
}

}  // namespace zarn
