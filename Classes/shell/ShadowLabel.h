#pragma once
// A label whose text has a soft dark halo: opaque black, offset (0, 0), blur 3.

#include <memory>

#include "platform/ui/Label.h"

namespace zarn {

class ShadowLabel : public ui::Label {
public:
  using ui::Label::Label;
  static std::shared_ptr<ShadowLabel> create(ui::Rect frame = {}) { return std::make_shared<ShadowLabel>(frame); }
  void drawTextInRect(const ui::Rect& rect) override;
};

}  // namespace zarn
