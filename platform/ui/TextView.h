#pragma once
// A multi-line text view: text in a font and colour, wrapped at words within the view's width;
// editable or not (typing is not modelled: an editable view only reports that it can take the
// keyboard). It draws its text (recorded) from its top-left corner inset 8 points.

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

namespace ui {

class TextView : public View {
public:
  static constexpr Float kTextInset = 8;

  explicit TextView(Rect frame = {});
  static std::shared_ptr<TextView> create(Rect frame = {}) { return std::make_shared<TextView>(frame); }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool canBecomeFirstResponder() const override { return editable_; }

  // The size the text takes wrapped within the view's width less the insets.
  Size contentSize() const;

  void drawRect(const Rect& rect) override;
  void describeProperties(std::vector<std::string>& out) const override;

private:
  std::string text_;
  Font font_ = Font::systemFontOfSize(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
};

}  // namespace ui
