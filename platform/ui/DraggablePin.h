#pragma once
// A map pin the person drags with a finger. The pin view handles its own touches (the map's own
// annotation dragging is not used): a finger that lands on the pin carries it, and lifting it
// after a move sets the annotation's coordinate to where the pin was dropped and posts
// kPinCoordinateDidChangeNotification with the annotation as sender and attachment
// (std::shared_ptr<ui::Annotation>). A touch that lifts without moving selects the pin on its
// map. The pin shows no system callout. Its subviews that take touches (a callout of the screen's
// own, laid above the pin) can be touched where they show, outside the pin's own bounds too; one
// that takes none (a ring drawn around the pin) leaves the touch to the map.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/MapView.h"

namespace ui {

inline constexpr std::string_view kPinCoordinateDidChangeNotification = "PinCoordinateDidChangeNotification";

class DraggablePinAnnotationView : public PinAnnotationView {
public:
  DraggablePinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier,
                             std::weak_ptr<MapView> mapView = {});
  static std::shared_ptr<DraggablePinAnnotationView> create(std::shared_ptr<Annotation> annotation,
                                                            std::string reuseIdentifier,
                                                            std::weak_ptr<MapView> mapView = {}) {
    return std::make_shared<DraggablePinAnnotationView>(std::move(annotation), std::move(reuseIdentifier),
                                                        std::move(mapView));
  }

  std::shared_ptr<MapView> mapView() const { return mapView_.lock(); }
  void setMapView(std::weak_ptr<MapView> mapView) { mapView_ = std::move(mapView); }
  bool isBeingDragged() const { return dragStart_.has_value(); }

  bool pointInside(Point point) const override;
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

private:
  struct DragStart {
    Point finger;  // in the map's coordinates
    Point center;
  };
  std::weak_ptr<MapView> mapView_;
  std::optional<DragStart> dragStart_;
  bool moved_ = false;
};

}  // namespace ui
