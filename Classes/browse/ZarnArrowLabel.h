#pragma once
// The small coloured tag pill of a carousel tile: text drawn inside one filled shape with rounded
// corners on the left and a rounded arrow point on the right. It draws shape and text in one pass.

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

class ZarnArrowLabel : public ui::View {
public:
  explicit ZarnArrowLabel(ui::Rect frame = {});
  static std::shared_ptr<ZarnArrowLabel> create(ui::Rect frame = {}) { return std::make_shared<ZarnArrowLabel>(frame); }

  const std::string& text() const { return text_; }
  // Each change redraws the pill, so no earlier text stays in its drawing.
  void setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
  }
  const ui::Font& font() const { return font_; }
  void setFont(const ui::Font& font) {
    font_ = font;
    setNeedsDisplay();
  }
  const ui::Color& textColor() const { return textColor_; }
  void setTextColor(const ui::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
  }
  const ui::Color& arrowColor() const { return arrowColor_; }
  void setArrowColor(const ui::Color& color) {
    arrowColor_ = color;
    setNeedsDisplay();
  }

  // The space between the text and the shape's edge: 2.5 on a phone, 5.0 on a tablet.
  static double margin();
  // The width of the arrow part: 15.0 on a phone, 20.0 on a tablet.
  static double arrowWidth();
  // The text's one-line size in the font, plus 2 x margin + arrowWidth across and 2 x margin down.
  ui::Size requiredSize() const;

  void drawRect(const ui::Rect& rect) override;

private:
  std::string text_;
  ui::Font font_ = ui::Font::fontWithName("ProximaNovaA-Bold", 22);
  ui::Color textColor_ = ui::Color::blackColor();
  ui::Color arrowColor_ = ui::Color::rgb(1, 0, 49.0 / 255);
};
