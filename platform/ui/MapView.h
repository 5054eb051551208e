#pragma once
// A map without tiles: the region on show, annotations with their views and callouts, a draggable
// pin, the user's location, the provider's logo (a plain image view, the map's first subview) and
// the region-change callbacks a person's drag brings. Nothing is
// drawn; an annotation view sits where its coordinate falls in the region (a plain linear
// projection: longitude across, latitude down).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace ui {

struct Coordinate {
  double latitude = 0, longitude = 0;
  friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

struct CoordinateRegion {
  Coordinate center;
  double latitudeDelta = 0, longitudeDelta = 0;
  friend bool operator==(const CoordinateRegion&, const CoordinateRegion&) = default;
};

enum class MapType { Standard, Satellite, Hybrid };
enum class AnnotationViewDragState { None, Starting, Dragging, Canceling, Ending };
enum class PinAnnotationColor { Red, Green, Purple };

class Annotation {
public:
  explicit Annotation(Coordinate coordinate = {}, std::string title = {}, std::string subtitle = {})
      : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle)) {}
  virtual ~Annotation() = default;
  Coordinate coordinate() const { return coordinate_; }
  virtual void setCoordinate(Coordinate coordinate) { coordinate_ = coordinate; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& subtitle() const { return subtitle_; }
  void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }

private:
  Coordinate coordinate_;
  std::string title_, subtitle_;
};

class AnnotationView : public View {
public:
  AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
  std::shared_ptr<Annotation> annotation() const { return annotation_; }
  virtual void setAnnotation(std::shared_ptr<Annotation> annotation) { annotation_ = std::move(annotation); }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool can) { canShowCallout_ = can; }
  bool isDraggable() const { return draggable_; }
  void setDraggable(bool draggable) { draggable_ = draggable; }
  bool isSelected() const { return selected_; }
  // Shown while selected, when it can show one and the annotation has a title.
  bool isCalloutVisible() const;
  std::shared_ptr<View> leftCalloutAccessoryView() const { return left_; }
  void setLeftCalloutAccessoryView(std::shared_ptr<View> view) { left_ = std::move(view); }
  std::shared_ptr<View> rightCalloutAccessoryView() const { return right_; }
  void setRightCalloutAccessoryView(std::shared_ptr<View> view) { right_ = std::move(view); }
  AnnotationViewDragState dragState() const { return dragState_; }
  Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(Point offset) { centerOffset_ = offset; }

private:
  friend class MapView;
  std::shared_ptr<Annotation> annotation_;
  std::string reuseIdentifier_;
  bool canShowCallout_ = false;
  bool draggable_ = false;
  bool selected_ = false;
  std::shared_ptr<View> left_, right_;
  AnnotationViewDragState dragState_ = AnnotationViewDragState::None;
  Point centerOffset_;
};

class PinAnnotationView : public AnnotationView {
public:
  using AnnotationView::AnnotationView;
  PinAnnotationColor pinColor() const { return color_; }
  void setPinColor(PinAnnotationColor color) { color_ = color; }
  bool animatesDrop() const { return animatesDrop_; }
  void setAnimatesDrop(bool animates) { animatesDrop_ = animates; }

private:
  PinAnnotationColor color_ = PinAnnotationColor::Red;
  bool animatesDrop_ = false;
};

class MapView;

class MapViewDelegate {
public:
  virtual ~MapViewDelegate() = default;
  virtual void mapViewRegionWillChangeAnimated(MapView& map, bool animated) {}
  virtual void mapViewRegionDidChangeAnimated(MapView& map, bool animated) {}
  // No view: the map's default pin (the user's location: none).
  virtual std::shared_ptr<AnnotationView> mapViewViewForAnnotation(MapView& map,
                                                                   const std::shared_ptr<Annotation>& annotation) {
    return nullptr;
  }
  virtual void mapViewDidAddAnnotationViews(MapView& map, const std::vector<std::shared_ptr<AnnotationView>>& views) {}
  virtual void mapViewDidSelectAnnotationView(MapView& map, AnnotationView& view) {}
  virtual void mapViewDidDeselectAnnotationView(MapView& map, AnnotationView& view) {}
  virtual void mapViewCalloutAccessoryControlTapped(MapView& map, AnnotationView& view, Control& control) {}
  virtual void mapViewAnnotationViewDidChangeDragState(MapView& map, AnnotationView& view,
                                                       AnnotationViewDragState newState,
                                                       AnnotationViewDragState oldState) {}
  virtual void mapViewDidUpdateUserLocation(MapView& map, Annotation& userLocation) {}
};

class ImageView;

class MapView : public View {
public:
  static constexpr Size kLogoSize{69, 23};
  static constexpr double kLogoMargin = 8;

  explicit MapView(Rect frame = {});
  static std::shared_ptr<MapView> create(Rect frame = {}) { return std::make_shared<MapView>(frame); }

  std::weak_ptr<MapViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
  MapType mapType() const { return mapType_; }
  void setMapType(MapType type) { mapType_ = type; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool isZoomEnabled() const { return zoomEnabled_; }
  void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }

  // The region: setting it tells the delegate will-change, then did-change.
  CoordinateRegion region() const { return region_; }
  void setRegion(const CoordinateRegion& region, bool animated = false);
  Coordinate centerCoordinate() const { return region_.center; }
  void setCenterCoordinate(Coordinate center, bool animated = false);
  Point convertCoordinateToPoint(Coordinate coordinate, const View* toView) const;
  Coordinate convertPointToCoordinate(Point point, const View* fromView) const;

  // Annotations, each shown by a view the delegate gives (or a red pin), placed at its coordinate.
  void addAnnotation(const std::shared_ptr<Annotation>& annotation);
  void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
  void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
  void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
  const std::vector<std::shared_ptr<Annotation>>& annotations() const { return annotations_; }
  std::shared_ptr<AnnotationView> viewForAnnotation(const Annotation& annotation) const;
  std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);
  void selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated = false);
  void deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated = false);
  std::vector<std::shared_ptr<Annotation>> selectedAnnotations() const;

  // The user's location: shown while showsUserLocation; the device (or a test) reports it.
  bool showsUserLocation() const { return showsUserLocation_; }
  void setShowsUserLocation(bool shows) { showsUserLocation_ = shows; }
  std::shared_ptr<Annotation> userLocation() const { return userLocation_; }
  bool isUserLocationVisible() const;
  void reportUserLocation(Coordinate coordinate);

  // A person's gestures. dragMapBy moves the map with the finger by `translation` points (the
  // region follows) and reports will-change and did-change; tapAnnotation selects its view (and
  // shows its callout); tapCalloutAccessory reports the accessory control; dragAnnotation carries
  // a draggable view to a point of the map through the drag states. Each answers whether a finger
  // reaches what it touches. A tap that lands on the map itself, away from every annotation view
  // and what they carry, deselects the selected annotation (the delegate hears it), as a
  // person's tap does on the platform.
  bool dragMapBy(Point translation);
  bool tapAnnotation(const std::shared_ptr<Annotation>& annotation);
  bool tapCalloutAccessory(const std::shared_ptr<Annotation>& annotation, bool right = true);
  bool dragAnnotation(const std::shared_ptr<Annotation>& annotation, Point to);

  void layoutSubviews() override;
  void describeProperties(std::vector<std::string>& out) const override;
  void touchesEnded(const Touch& touch) override;

protected:
  void boundsSizeDidChange(Size) override { setNeedsLayout(); }

private:
  void place(AnnotationView& view) const;
  void changeDragState(AnnotationView& view, AnnotationViewDragState state);
  std::weak_ptr<MapViewDelegate> delegate_;
  std::shared_ptr<ImageView> logo_;
  MapType mapType_ = MapType::Standard;
  bool scrollEnabled_ = true, zoomEnabled_ = true;
  CoordinateRegion region_{{0, 0}, 180, 360};
  std::vector<std::shared_ptr<Annotation>> annotations_;
  std::vector<std::shared_ptr<AnnotationView>> views_;
  std::vector<std::shared_ptr<AnnotationView>> reusable_;
  bool showsUserLocation_ = false;
  std::shared_ptr<Annotation> userLocation_ = std::make_shared<Annotation>(Coordinate{}, "Current Location");
  bool userLocationKnown_ = false;
};

}  // namespace ui
