#pragma once
// A category row: white bold 13 pt text on one line and an arrow as accessory. No screen shows it
// yet; it is kept for the lists that will.

#include <memory>
#include <string>

#include "Classes/shell/CellBase.h"

class CategoryCell : public zarn::CellBase {
public:
  explicit CategoryCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                        std::string reuseIdentifier = {});
  static std::shared_ptr<CategoryCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<CategoryCell>(style, std::move(reuseIdentifier));
  }
};
