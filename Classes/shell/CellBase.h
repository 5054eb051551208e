#pragma once
// The base of every catalogue entity row: the entity shown, an index badge (shown only while it
// has text), a tag label, and the 122 x 70 thumbnail view kept behind the badges inside the cell's
// standard image view. Setting another entity calls onEntityChanged; the same one changes nothing.

#include <memory>
#include <string>

#include "Classes/model/EntityBase.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace zarn {

class CellBase : public ui::TableViewCell {
public:
  static constexpr double kThumbnailWidth = 122;
  static constexpr double kThumbnailHeight = 70;

  explicit CellBase(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

  std::shared_ptr<EntityBase> entity() const { return entity_; }
  virtual void setEntity(std::shared_ptr<EntityBase> entity);
  std::shared_ptr<ui::Label> indexLabel() const { return indexLabel_; }
  std::shared_ptr<ui::Label> label() const { return label_; }
  std::shared_ptr<ui::ImageView> actualImageView() const { return actualImageView_; }

  // The background the index badge (and, on video rows, the tag label) takes when the row is
  // highlighted or selected.
  static ui::Color badgeColour() { return ui::Color::rgb255(200, 38, 5); }

protected:
  virtual void onEntityChanged();
  // A fresh, empty thumbnail view in place of the current one, behind the badges.
  void replaceThumbnailView();

private:
  std::shared_ptr<EntityBase> entity_;
  std::shared_ptr<ui::Label> indexLabel_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::ImageView> actualImageView_;
};

}  // namespace zarn
