#pragma once
// A pin view that draws itself again whenever it is given another annotation (and draws nothing
// of its own).

#include <memory>
#include <string>

#include "platform/ui/MapView.h"

class VideoAnnotationView : public ui::PinAnnotationView {
public:
  using ui::PinAnnotationView::PinAnnotationView;
  // initWithAnnotation:reuseIdentifier:
  static std::shared_ptr<VideoAnnotationView> create(std::shared_ptr<ui::Annotation> annotation,
                                                     std::string reuseIdentifier) {
    return std::make_shared<VideoAnnotationView>(std::move(annotation), std::move(reuseIdentifier));
  }

  void setAnnotation(std::shared_ptr<ui::Annotation> annotation) override;
  void drawRect(const ui::Rect& rect) override {}
};
