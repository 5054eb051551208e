#pragma once
// A playlist row: the title, the number of videos ("1 Video", "%d Videos") and a fresh thumbnail
// view for each playlist shown.

#include <memory>
#include <string>

#include "Classes/shell/CellBase.h"

namespace zarn {

class PlaylistCell : public CellBase {
public:
  explicit PlaylistCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                        std::string reuseIdentifier = {});
  static std::shared_ptr<PlaylistCell> create(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                              std::string reuseIdentifier = {}) {
    return std::make_shared<PlaylistCell>(style, std::move(reuseIdentifier));
  }

  void layoutSubviews() override;
  void setSelected(bool selected, bool animated) override;
  void setHighlighted(bool highlighted, bool animated) override;
  // The index badge takes its red background again (the cell's own highlight clears it).
  void setCell(bool lit);

protected:
  void onEntityChanged() override;
};

}  // namespace zarn
