#pragma once
// The white text field of every sign-in form: rounded corners, a thin grey border, a light 18 pt
// typeface, the clear button while editing, and its text kept 20 points in from either side.

#include <memory>

#include "platform/ui/TextField.h"

class FieldWithSpacing : public ui::TextField {
public:
  static constexpr ui::Float kSideInset = 20;

  explicit FieldWithSpacing(ui::Rect frame = {});
  static std::shared_ptr<FieldWithSpacing> create(ui::Rect frame = {}) {
    return std::make_shared<FieldWithSpacing>(frame);
  }

  // Each is the bounds inset by 20 points on the left and on the right.
  ui::Rect textRectForBounds(const ui::Rect& bounds) const;
  ui::Rect placeholderRectForBounds(const ui::Rect& bounds) const;
  ui::Rect editingRectForBounds(const ui::Rect& bounds) const;

  // The text (or placeholder) drawn inside the inset rectangle, centred vertically.
  void drawRect(const ui::Rect& rect) override;
};
