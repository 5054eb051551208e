/*
 * Sets up a table cell that draws separator lines, with the lines' colours as file constants and a
 * helper that strokes a one-point-high rectangle across the cell. The constructor gives the cell a
 * dark selected background and the menu font. The two setters store whether the top and bottom
 * edges get separators. drawRect reads those flags each time the cell is drawn.
 */
#include "Classes/application/menu/MenuCell.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"

namespace {

const ui::Color kLight = ui::Color::rgb255(53, 53, 54);
const ui::Color kMid = ui::Color::rgb255(46, 46, 47);
const ui::Color kDark = ui::Color::rgb255(28, 29, 30);

// Strokes a one-point-high rectangle at height y, running the full given width from x = 0.
void line(ui::GraphicsContext& context, const ui::Color& color, double y, double width) {
  context.setStrokeColor(color);
  context.strokeRect(ui::Rect(0, y, width, 1));
}

}  // namespace

MenuCell::MenuCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  auto selected = ui::View::create();
  selected->setBackgroundColor(kDark);
  setSelectedBackgroundView(selected);
  textLabel()->setFont(ui::Font::fontWithName("ProximaNovaA-Semibold", 18));
}

void MenuCell::setShowSeparatorOnTop(bool show) {
  // Asks for a redraw only when the value really changes, so setting the same value on each reuse
  // costs nothing.
  if (show == showSeparatorOnTop_) return;
  showSeparatorOnTop_ = show;
  setNeedsDisplay();
}

void MenuCell::setShowSeparatorAtBottom(bool show) {
  if (show == showSeparatorAtBottom_) return;
  showSeparatorAtBottom_ = show;
  setNeedsDisplay();
}

void MenuCell::drawRect(const ui::Rect& rect) {
  auto* context = ui::currentContext();
  if (!context) return;
  // Both edges use three rows in the same pattern. The top uses rows 0, 1 and 2 (dark, light,
  // mid). The bottom uses rows h - 2, h - 1 and h (dark, light, mid).
  const double w = rect.width(), h = rect.height();
  if (showSeparatorOnTop_) {
    line(*context, kLight, 1, w);
    line(*context, kMid, 2, w);
    line(*context, kDark, 0, w);
  }
  if (showSeparatorAtBottom_) {
    line(*context, kLight, h - 1, w);
    line(*context, kMid, h, w);
    line(*context, kDark, h - 2, w);
  }
}
