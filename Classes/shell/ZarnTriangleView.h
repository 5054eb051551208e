#pragma once
// A filled triangle pointing down, (0, 0), (W, 0), (W/2, H): the drop-down marker.

#include <memory>

#include "platform/ui/View.h"

namespace zarn {

class ZarnTriangleView : public ui::View {
public:
  explicit ZarnTriangleView(ui::Rect frame = {});
  static std::shared_ptr<ZarnTriangleView> create(ui::Rect frame = {}) {
    return std::make_shared<ZarnTriangleView>(frame);
  }

  const ui::Color& triangleColor() const { return triangleColor_; }
  void setTriangleColor(const ui::Color& color);
  void drawRect(const ui::Rect& rect) override;

private:
  ui::Color triangleColor_ = ui::Color::whiteColor();
};

}  // namespace zarn
