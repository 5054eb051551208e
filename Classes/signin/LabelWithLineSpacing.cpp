/*
 * Draws the label's text one line at a time so the gap between lines can be set. The setter stores
 * the spacing and asks for a redraw, and the drawing breaks the text at the rectangle's width and
 * stacks the lines downward.
 */
#include "Classes/signin/LabelWithLineSpacing.h"

#include "Classes/interface/TextLayoutHelpers.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/TextMetrics.h"

LabelWithLineSpacing::LabelWithLineSpacing(ui::Rect frame) : ui::Label(frame) { setClipsToBounds(false); }

void LabelWithLineSpacing::setLineSpacing(ui::Float spacing) {
  lineSpacing_ = spacing;
  setNeedsDisplay();
}

void LabelWithLineSpacing::drawTextInRect(const ui::Rect& rect) {
  auto* context = ui::currentContext();
  // With no drawing context or no text, nothing is drawn, and the state is never saved, so no
  // restore is owed.
  if (!context || text().empty()) return;
  context->saveState();
  context->setFillColor(textColor());
  // Starting at 0 rather than rect.y() stacks the lines from the view's top. With 36-point lines
  // and spacing -10, the lines' tops fall at 0, 26 and 52.
  ui::Float y = 0;
  for (const auto& line : zarn::breakIntoLinesWithMaxWidth(text(), rect.width(), font())) {
    const ui::Size size = ui::sizeWithFont(line, font());
    context->drawText(line, ui::Rect(rect.x(), y, size.width, size.height), font());
    y += size.height + lineSpacing_;
  }
  context->restoreState();
}
