/*
 * Declares the suggestion cell. Its constructor and create both default to the default style and
 * an empty reuse identifier, and create returns the cell held by a shared pointer.
 */
#pragma once
// A search suggestion row: bold text and a disclosure indicator.

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace zarn {

class LookaheadSearchCell : public ui::TableViewCell {
public:
  explicit LookaheadSearchCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               std::string reuseIdentifier = {});
  static std::shared_ptr<LookaheadSearchCell> create(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                                     std::string reuseIdentifier = {}) {
    return std::make_shared<LookaheadSearchCell>(style, std::move(reuseIdentifier));
  }
};

}  // namespace zarn
