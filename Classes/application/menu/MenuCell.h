#pragma once
// A row of the tablet's left menu: a dark selected background, the menu's font, and drawn separator
// lines at its top and bottom edges when asked for.

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class MenuCell : public ui::TableViewCell {
public:
  MenuCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<MenuCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<MenuCell>(style, std::move(reuseIdentifier));
  }

  bool showSeparatorOnTop() const { return showSeparatorOnTop_; }
  void setShowSeparatorOnTop(bool show);
  bool showSeparatorAtBottom() const { return showSeparatorAtBottom_; }
  void setShowSeparatorAtBottom(bool show);

  // Three one-point lines (light, mid, dark) along the edges asked for.
  void drawRect(const ui::Rect& rect) override;

private:
  bool showSeparatorOnTop_ = false;
  bool showSeparatorAtBottom_ = false;
};
