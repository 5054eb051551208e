/*
 * Holds a text view's text state, and each setter asks for a redisplay. contentSize wraps the text
 * at words within the bounds' width less an inset on each side, with no height limit. drawRect
 * draws into a rectangle of that height, placed at the inset from the top-left corner. A view
 * starts with a white background.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <limits>

#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"

namespace ui {

TextView::TextView(Rect frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

void TextView::setText(std::string text) {
  text_ = std::move(text);
  setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

Size TextView::contentSize() const {
  // The width is clamped at zero for views narrower than twice the inset (16 points). The largest
  // Float as height means no wrapped line is dropped.
  const Float width = std::max<Float>(0, bounds().width() - 2 * kTextInset);
  return sizeWithFont(text_, font_, Size{width, std::numeric_limits<Float>::max()});
}

void TextView::drawRect(const Rect&) {
  auto* context = currentContext();
  // Nothing is drawn without a current context or with empty text. Saving and restoring the state
  // keeps the fill colour from carrying over to later drawing.
  if (!context || text_.empty()) return;
  context->saveState();
  context->setFillColor(textColor_);
  const Size size = contentSize();
  const Rect textRect(bounds().x() + kTextInset, bounds().y() + kTextInset,
                      std::max<Float>(0, bounds().width() - 2 * kTextInset), size.height);
  context->drawText(text_, textRect, font_, LineBreakMode::WordWrap, alignment_);
  context->restoreState();
}

void TextView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  out.push_back(editable_ ? "editable" : "read-only");
  out.push_back("font=" + toString(font_));
  out.push_back("color=" + toString(textColor_));
  // A background is listed only when one is set.
  if (auto background = backgroundColor()) out.push_back("background=" + toString(*background));
  out.push_back("text=" + quoted(text_));
}

}  // namespace ui
