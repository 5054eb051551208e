#pragma once
// A button whose title is underlined: a 1-point line in the current title colour, 2 points below
// the title's baseline, as wide as the title label.

#include <memory>

#include "platform/ui/Button.h"

namespace zarn {

class UnderlineButton : public ui::Button {
public:
  using ui::Button::Button;
  static std::shared_ptr<UnderlineButton> create(ui::Rect frame = {}) {
    return std::make_shared<UnderlineButton>(frame);
  }
  void drawRect(const ui::Rect& rect) override;
};

}  // namespace zarn
