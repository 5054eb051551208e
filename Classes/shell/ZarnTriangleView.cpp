/*
 * Draws a downward triangle that fills the bounds in triangleColor over a clear background.
 */
#include "Classes/shell/ZarnTriangleView.h"

#include "platform/ui/Drawing.h"

namespace zarn {

ZarnTriangleView::ZarnTriangleView(ui::Rect frame) : ui::View(frame) { setBackgroundColor(ui::Color::clearColor()); }

void ZarnTriangleView::setTriangleColor(const ui::Color& color) {
  triangleColor_ = color;
  // Redraws even when the colour is unchanged.
  setNeedsDisplay();
}

void ZarnTriangleView::drawRect(const ui::Rect&) {
  auto* context = ui::currentContext();
  if (!context) return;
  const ui::Rect b = bounds();
  ui::BezierPath triangle;
  // Example: bounds of 12x8 give vertices at (0,0), (12,0) and (6,8), so the apex touches the
  // bottom edge.
  triangle.moveTo({0, 0});
  triangle.lineTo({b.width(), 0});
  triangle.lineTo({b.width() / 2, b.height()});
  triangle.close();
  context->setFillColor(triangleColor_);
  context->fillPath(triangle);
}

}  // namespace zarn
