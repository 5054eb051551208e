#pragma once
// An artist row: the name, and an on-tour badge with a slanted caption in the lower left corner
// of the thumbnail while the artist is touring. A reused row drops the badge for an artist who
// is not.

#include <memory>
#include <string>

#include "Classes/shell/CellBase.h"

namespace zarn {

class ArtistCell : public CellBase {
public:
  static constexpr int kOnTourCaptionTag = 100;

  explicit ArtistCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
  static std::shared_ptr<ArtistCell> create(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                            std::string reuseIdentifier = {}) {
    return std::make_shared<ArtistCell>(style, std::move(reuseIdentifier));
  }

  std::shared_ptr<ui::ImageView> onTourTag() const { return onTourTag_; }
  // Kept for screens that want a label of their own; the row never fills it.
  std::shared_ptr<ui::Label> onTourLabel() const { return onTourLabel_; }
  void setOnTourLabel(std::shared_ptr<ui::Label> label) { onTourLabel_ = std::move(label); }

  void setEntity(std::shared_ptr<EntityBase> entity) override;
  void layoutSubviews() override;

private:
  std::shared_ptr<ui::ImageView> onTourTag_;
  std::shared_ptr<ui::Label> onTourLabel_;
};

}  // namespace zarn
