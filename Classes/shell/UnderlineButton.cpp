/*
 * Draws the normal button, then strokes a 1-point line across the title label's width in the
 * current title colour, or in white when there is none.
 */
#include "Classes/shell/UnderlineButton.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"

namespace zarn {

void UnderlineButton::drawRect(const ui::Rect& rect) {
  ui::Button::drawRect(rect);
  auto* context = ui::currentContext();
  auto label = titleLabel();
  // Nothing extra is drawn without a context or a title label placed in the button.
  if (!context || !label || !label->superview()) return;
  const ui::Rect l = label->frame();
  const double y = l.y() + l.height() + label->font().descender() + 2;
  context->saveState();
  context->setStrokeColor(currentTitleColor().value_or(ui::Color::whiteColor()));
  context->setLineWidth(1);
  ui::BezierPath line;
  line.moveTo({l.x(), y});
  line.lineTo({l.x() + l.width(), y});
  line.setLineWidth(1);
  line.stroke();
  context->restoreState();
}

}  // namespace zarn
