/*
 * Draws the label's text with a black shadow inside a saved drawing state. The state is restored
 * afterwards, so the shadow does not affect later drawing.
 */
#include "Classes/shell/ShadowLabel.h"

#include "platform/ui/Drawing.h"

namespace zarn {

void ShadowLabel::drawTextInRect(const ui::Rect& rect) {
  auto* context = ui::currentContext();
  if (!context) return;
  context->saveState();
  context->setShadow({0, 0}, 3, ui::Color::rgb(0, 0, 0, 1));
  ui::Label::drawTextInRect(rect);
  context->restoreState();
}

}  // namespace zarn
