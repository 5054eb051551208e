/*
 * Sets up the shared row look: a white index badge, a white tag label in Geogrotesque-Bold, clear
 * text backgrounds, a normal background and a highlight background, and a fixed 122 x 70 image
 * slot. Setting a different entity calls onEntityChanged, which clears the thumbnail view, or
 * creates it on first use, inside the standard image view and keeps it behind the other subviews
 * there.
 */
#include "Classes/shell/CellBase.h"

namespace zarn {

CellBase::CellBase(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      indexLabel_(std::make_shared<ui::Label>(ui::Rect{})),
      label_(std::make_shared<ui::Label>(ui::Rect{})) {
  indexLabel_->setFont(ui::Font::boldSystemFontOfSize(12));
  indexLabel_->setTextColor(ui::Color::whiteColor());
  indexLabel_->setTextAlignment(ui::TextAlignment::Center);
  label_->setFont(ui::Font::fontWithName("Geogrotesque-Bold", 13));
  label_->setTextColor(ui::Color::whiteColor());
  label_->setTextAlignment(ui::TextAlignment::Center);
  textLabel()->setBackgroundColor(ui::Color::clearColor());
  if (auto detail = detailTextLabel()) detail->setBackgroundColor(ui::Color::clearColor());
  auto background = ui::ImageView::create();
  background->setImage(ui::Image::imageNamed("cell_bg.png"));
  setBackgroundView(background);
  auto highlight = ui::ImageView::create();
  highlight->setImage(ui::Image::imageNamed("cell_bg_highlight@2x.png"));
  setSelectedBackgroundView(highlight);
  // The thumbnail has its fixed place: a picture loaded into the standard image view at another
  // size never moves the texts, whether it arrives before the row is laid out or after.
  setImageSlotSize(ui::Size{kThumbnailWidth, kThumbnailHeight});
}

void CellBase::setEntity(std::shared_ptr<EntityBase> entity) {
  // Pointer identity decides: the same entity again leaves the thumbnail as it is.
  if (entity == entity_) return;
  entity_ = std::move(entity);
  onEntityChanged();
}

void CellBase::onEntityChanged() {
  // A reused row keeps its thumbnail view but drops the old picture, so the previous entity's
  // image does not show.
  if (actualImageView_) {
    actualImageView_->setImage(nullptr);
  } else {
    actualImageView_ = ui::ImageView::create(ui::Rect(0, 0, kThumbnailWidth, kThumbnailHeight));
    imageView()->addSubview(actualImageView_);
  }
  // The thumbnail goes behind anything added to the image view, such as the index badge.
  imageView()->sendSubviewToBack(actualImageView_);
}

// Unlike onEntityChanged, this discards the old view and adds a new one rather than clearing it.
void CellBase::replaceThumbnailView() {
  if (actualImageView_) actualImageView_->removeFromSuperview();
  actualImageView_ = ui::ImageView::create(ui::Rect(0, 0, kThumbnailWidth, kThumbnailHeight));
  imageView()->addSubview(actualImageView_);
  imageView()->sendSubviewToBack(actualImageView_);
}

}  // namespace zarn
