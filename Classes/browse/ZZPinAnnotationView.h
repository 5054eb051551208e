#pragma once
// A pin view that claims every touch point, wherever it lies.

#include <memory>

#include "platform/ui/MapView.h"

class ZZPinAnnotationView : public ui::PinAnnotationView {
public:
  // initWithFrame:
  explicit ZZPinAnnotationView(ui::Rect frame);
  static std::shared_ptr<ZZPinAnnotationView> create(ui::Rect frame) {
    return std::make_shared<ZZPinAnnotationView>(frame);
  }

  bool pointInside(ui::Point point) const override { return true; }
};
