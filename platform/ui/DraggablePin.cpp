#include "platform/ui/DraggablePin.h"

#include "platform/foundation/NotificationCenter.h"

namespace ui {

DraggablePinAnnotationView::DraggablePinAnnotationView(std::shared_ptr<Annotation> annotation,
                                                       std::string reuseIdentifier, std::weak_ptr<MapView> mapView)
    : PinAnnotationView(std::move(annotation), std::move(reuseIdentifier)), mapView_(std::move(mapView)) {
  setCanShowCallout(false);
}

bool DraggablePinAnnotationView::pointInside(Point point) const {
  if (View::pointInside(point)) return true;
  // What the pin only draws around it (a ring) leaves the touch to the map under it.
  for (const auto& subview : subviews()) {
    if (subview && !subview->isHidden() && subview->isUserInteractionEnabled() && subview->frame().contains(point)) {
      return true;
    }
  }
  return false;
}

void DraggablePinAnnotationView::touchesBegan(const Touch& touch) {
  auto map = mapView();
  // A touch on what the pin carries (its callout) is not a drag of the pin.
  if (!map || !View::pointInside(touch.locationInView(this))) {
    PinAnnotationView::touchesBegan(touch);
    return;
  }
  dragStart_ = DragStart{touch.locationInView(map.get()), center()};
  moved_ = false;
}

void DraggablePinAnnotationView::touchesMoved(const Touch& touch) {
  auto map = mapView();
  if (!dragStart_ || !map) {
    PinAnnotationView::touchesMoved(touch);
    return;
  }
  const Point finger = touch.locationInView(map.get());
  const Point moved{finger.x - dragStart_->finger.x, finger.y - dragStart_->finger.y};
  if (moved.x != 0 || moved.y != 0) moved_ = true;
  setCenter({dragStart_->center.x + moved.x, dragStart_->center.y + moved.y});
}

void DraggablePinAnnotationView::touchesEnded(const Touch& touch) {
  if (!dragStart_) {
    PinAnnotationView::touchesEnded(touch);
    return;
  }
  touchesMoved(touch);
  dragStart_.reset();
  auto map = mapView();
  auto pinned = annotation();
  if (!map || !pinned) return;
  if (!moved_) {
    map->selectAnnotation(pinned, true);
    return;
  }
  const Point anchor{center().x - centerOffset().x, center().y - centerOffset().y};
  // The pin lies on its map: its centre is in the map's coordinates.
  pinned->setCoordinate(map->convertPointToCoordinate(anchor, map.get()));
  map->setNeedsLayout();
  ns::NotificationCenter::defaultCenter().post(kPinCoordinateDidChangeNotification, pinned.get(), nullptr, pinned);
}

void DraggablePinAnnotationView::touchesCancelled(const Touch& touch) {
  if (!dragStart_) {
    PinAnnotationView::touchesCancelled(touch);
    return;
  }
  setCenter(dragStart_->center);
  dragStart_.reset();
}

}  // namespace ui
