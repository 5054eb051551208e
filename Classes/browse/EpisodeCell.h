#pragma once
// The row of one episode of a show (the episodes screen and the emerging-artist page): the
// title in two lines of white bold text beside the 122 x 70 thumbnail, an arrow as accessory.

#include <memory>
#include <string>

#include "Classes/shell/CellBase.h"

class EpisodeCell : public zarn::CellBase {
public:
  explicit EpisodeCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                       std::string reuseIdentifier = {});
  static std::shared_ptr<EpisodeCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<EpisodeCell>(style, std::move(reuseIdentifier));
  }

  void layoutSubviews() override;
  void setHighlighted(bool highlighted, bool animated) override;
  void setSelected(bool selected, bool animated) override;
  // What the row shows lit or not; nothing changes with it.
  virtual void setCell(bool lit) {}

protected:
  void onEntityChanged() override;
};
