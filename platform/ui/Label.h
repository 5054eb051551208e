#pragma once
// A label: text in a font, colours, alignment and number of lines. It draws its text (recorded) in
// its text rectangle: the measured text, vertically centred in the bounds.
//
// sizeToFit / sizeThatFits: one line (numberOfLines 1) measures the text unwrapped; several lines
// (or 0, unlimited) wrap within the label's current width (unbounded when it is 0) and keep at most
// numberOfLines lines.

#include <optional>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

namespace ui {

class Label : public View {
public:
  explicit Label(Rect frame = {});
  static std::shared_ptr<Label> create(Rect frame = {}) { return std::make_shared<Label>(frame); }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color) {
    highlightedTextColor_ = color;
    setNeedsDisplay();
  }
  std::optional<Color> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> color) {
    shadowColor_ = color;
    setNeedsDisplay();
  }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
  }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
  }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
  }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool value) { adjustsFontSizeToFitWidth_ = value; }
  Float minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(Float size) { minimumFontSize_ = size; }

  // The rectangle the text takes within `bounds` with at most `lines` lines (0: unlimited).
  Rect textRectForBounds(const Rect& bounds, int lines) const;
  Size sizeThatFits(Size size) const override;
  void drawRect(const Rect& rect) override;
  // Draws the text in `rect` (the text rectangle); subclasses may override to move it.
  virtual void drawTextInRect(const Rect& rect);

  void describeProperties(std::vector<std::string>& out) const override;

private:
  Size measure(Float width, int lines) const;
  std::string text_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  std::optional<Color> highlightedTextColor_;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -1};
  TextAlignment alignment_ = TextAlignment::Left;
  LineBreakMode lineBreakMode_ = LineBreakMode::TailTruncation;
  int numberOfLines_ = 1;
  bool enabled_ = true;
  bool highlighted_ = false;
  bool adjustsFontSizeToFitWidth_ = false;
  Float minimumFontSize_ = 0;
};

// "\"text\"" with line feeds and quotes escaped; for describe().
std::string quoted(const std::string& text);

}  // namespace ui
