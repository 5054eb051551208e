/*
 * Makes the suggestion row's text label bold at 16 points and adds a disclosure indicator when the
 * cell is built.
 */
#include "Classes/shell/LookaheadSearchCell.h"

#include "platform/ui/Label.h"

namespace zarn {

LookaheadSearchCell::LookaheadSearchCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  textLabel()->setFont(ui::Font::boldSystemFontOfSize(16));
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

}  // namespace zarn
