/*
 * Lays out and draws a label's text. measure sizes the text for a width and a line limit,
 * textRectForBounds centres that size vertically in the bounds, and drawRect hands the result to
 * drawTextInRect. Each property setter marks the view for redisplay.
 */
#include "platform/ui/Label.h"

#include <limits>

#include "platform/ui/Drawing.h"

namespace ui {

namespace {
// Stands in for "no limit" as a measuring width or height.
constexpr Float kUnbounded = std::numeric_limits<Float>::max();
}

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
  // Setting the same text again skips the redisplay.
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  numberOfLines_ = lines;
  setNeedsDisplay();
}

Size Label::measure(Float width, int lines) const {
  // Empty text measures as zero, whatever the width.
  if (text_.empty()) return {};
  // One line keeps the label's break mode; several lines always word-wrap and cap the height at
  // lineHeight times lines, so 3 lines of a 20-point line height allow at most 60 points.
  if (lines == 1) return sizeWithFont(text_, font_, width, lineBreakMode_);
  const Float height = lines <= 0 ? kUnbounded : font_.lineHeight() * lines;
  return sizeWithFont(text_, font_, Size{width, height}, LineBreakMode::WordWrap);
}

Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
  const Size size = measure(bounds.width(), lines);
  // The height is cut to the bounds, but the measured width is kept even when it is wider than the
  // bounds.
  Rect r(bounds.x(), bounds.y(), size.width, std::min(size.height, bounds.height()));
  // With bounds 40 high and text 20 high, the text starts 10 points below the bounds' top.
  r.origin.y = bounds.y() + (bounds.height() - r.height()) / 2;
  return r;
}

// The proposed size is ignored.
Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {};
  if (numberOfLines_ == 1) return sizeWithFont(text_, font_);
  const Float width = bounds().width() > 0 ? bounds().width() : kUnbounded;
  return measure(width, numberOfLines_);
}

void Label::drawRect(const Rect& rect) { drawTextInRect(textRectForBounds(bounds(), numberOfLines_)); }

void Label::drawTextInRect(const Rect& rect) {
  auto* context = currentContext();
  if (!context || text_.empty()) return;
  context->saveState();
  Color color = textColor_;
  // The highlighted colour replaces the text colour only when one has been set.
  if (highlighted_ && highlightedTextColor_) color = *highlightedTextColor_;
  context->setFillColor(color);
  if (shadowColor_) context->setShadow(shadowOffset_, 0, shadowColor_);
  // Alignment places the text across the whole width of the label.
  Rect textRect(bounds().x(), rect.y(), bounds().width(), rect.height());
  context->drawText(text_, textRect, font_, lineBreakMode_, alignment_);
  // Restoring the saved state keeps the fill colour and shadow from leaking into later drawing.
  context->restoreState();
}

void Label::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  out.push_back("text=" + quoted(text_));
}

// For example, a"b becomes "a\"b". Characters other than a line feed, a quote and a backslash are
// copied unchanged.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out + "\"";
}

}  // namespace ui
