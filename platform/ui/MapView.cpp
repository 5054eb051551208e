/*
 * Shows annotations over a map region without drawing tiles. A coordinate becomes a point by a
 * linear projection of the region onto the bounds, and a point becomes a coordinate by the
 * inverse. Annotations are kept in one list, their views in a second and retired views in a reuse
 * pool; place and layoutSubviews keep each view at its coordinate. The gesture methods first check
 * that a finger reaches the target, then go through the same select, region and drag paths as
 * calls from code, so the delegate hears the same callbacks.
 */
#include "platform/ui/MapView.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"

namespace ui {

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : View(Rect(0, 0, 32, 39)), annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {}

bool AnnotationView::isCalloutVisible() const {
  return selected_ && canShowCallout_ && annotation_ && !annotation_->title().empty();
}

MapView::MapView(Rect frame) : View(frame) {
  // On a 300-high map the logo sits at (8, 269). Its flexible top and right margins keep it in the
  // lower left corner when the map is resized.
  setClipsToBounds(true);
  // The map provider's logo, in the lower left corner: a plain image view, the map's first subview.
  logo_ = ImageView::create(
      {kLogoMargin, frame.height() - kLogoSize.height - kLogoMargin, kLogoSize.width, kLogoSize.height});
  logo_->setAutoresizingMask(AutoresizingFlexibleTopMargin | AutoresizingFlexibleRightMargin);
  logo_->setUserInteractionEnabled(false);
  addSubview(logo_);
}

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
  // Holds the map alive while delegate callbacks run; keep is empty when the map is not owned by a
  // shared_ptr.
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->mapViewRegionWillChangeAnimated(*this, animated);
  region_ = region;
  // The clamps keep the spans above zero for the divisions in the conversions: a span of 0 becomes
  // 1e-9, and a longitude span of 400 becomes 360.
  region_.latitudeDelta = std::clamp(region_.latitudeDelta, 1e-9, 180.0);
  region_.longitudeDelta = std::clamp(region_.longitudeDelta, 1e-9, 360.0);
  // The layout pass re-places every annotation view for the new region.
  setNeedsLayout();
  if (auto d = delegate_.lock()) d->mapViewRegionDidChangeAnimated(*this, animated);
}

void MapView::setCenterCoordinate(Coordinate center, bool animated) {
  // Only the centre moves; both spans are kept.
  CoordinateRegion r = region_;
  r.center = center;
  setRegion(r, animated);
}

Point MapView::convertCoordinateToPoint(Coordinate c, const View* toView) const {
  const Rect b = bounds();
  const double west = region_.center.longitude - region_.longitudeDelta / 2;
  const double north = region_.center.latitude + region_.latitudeDelta / 2;
  // With centre (0,0), spans 180 and 360 and bounds 360 by 180, latitude 45 and longitude 90 give
  // west -180 and north 90, so the point is (270, 45).
  const Point local{b.x() + (c.longitude - west) / region_.longitudeDelta * b.width(),
                    b.y() + (north - c.latitude) / region_.latitudeDelta * b.height()};
  return toView == this ? local : convertPointToView(local, toView);
}

Coordinate MapView::convertPointToCoordinate(Point point, const View* fromView) const {
  const Point p = fromView == this ? point : convertPointFromView(point, fromView);
  const Rect b = bounds();
  const double west = region_.center.longitude - region_.longitudeDelta / 2;
  const double north = region_.center.latitude + region_.latitudeDelta / 2;
  return {north - (p.y - b.y()) / b.height() * region_.latitudeDelta,
          west + (p.x - b.x()) / b.width() * region_.longitudeDelta};
}

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) { addAnnotations({annotation}); }

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
  auto keep = weak_from_this().lock();
  std::vector<std::shared_ptr<AnnotationView>> added;
  for (const auto& a : annotations) {
    // Null annotations are skipped. So are annotations already shown, including repeats within the
    // same batch, because each one is recorded before the next is checked.
    if (!a || std::find(annotations_.begin(), annotations_.end(), a) != annotations_.end()) continue;
    annotations_.push_back(a);
    std::shared_ptr<AnnotationView> view;
    if (auto d = delegate_.lock()) view = d->mapViewViewForAnnotation(*this, a);
    // The default pin has an empty reuse identifier, so removing it never puts it in the pool.
    if (!view) view = std::make_shared<PinAnnotationView>(a, "");
    // A view from the pool still carries its previous annotation until this line replaces it.
    view->setAnnotation(a);
    // Takes the view out of the pool so that a later dequeue cannot hand it out while it is in
    // use.
    std::erase(reusable_, view);
    views_.push_back(view);
    addSubview(view);
    place(*view);
    added.push_back(view);
  }
  // The delegate hears once for the whole batch, and only when something was added.
  if (!added.empty()) {
    if (auto d = delegate_.lock()) d->mapViewDidAddAnnotationViews(*this, added);
  }
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) { removeAnnotations({annotation}); }

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
  for (const auto& a : annotations) {
    // An annotation the map does not hold is a no-op, since erase and find both miss.
    std::erase(annotations_, a);
    auto it = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v->annotation() == a; });
    if (it == views_.end()) continue;
    auto view = *it;
    views_.erase(it);
    // Clears the selection directly, so removing a selected annotation sends no deselect callback.
    view->selected_ = false;
    view->removeFromSuperview();
    // Only views with a reuse identifier go back to the pool.
    if (!view->reuseIdentifier().empty()) reusable_.push_back(view);
  }
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const Annotation& annotation) const {
  auto it =
      std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v->annotation().get() == &annotation; });
  return it == views_.end() ? nullptr : *it;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
  auto it = std::find_if(reusable_.begin(), reusable_.end(),
                         [&](const auto& v) { return v->reuseIdentifier() == identifier; });
  // Returns null when no pooled view has the identifier; otherwise the first match leaves the
  // pool.
  if (it == reusable_.end()) return nullptr;
  auto view = *it;
  reusable_.erase(it);
  return view;
}

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool) {
  auto view = annotation ? viewForAnnotation(*annotation) : nullptr;
  // A null annotation, one with no view, or one already selected changes nothing.
  if (!view || view->selected_) return;
  for (const auto& other : views_) {
    // Each earlier selection is cleared with its own callback before the new one, so at most one
    // view is selected at a time.
    if (other->selected_) deselectAnnotation(other->annotation());
  }
  view->selected_ = true;
  if (auto d = delegate_.lock()) d->mapViewDidSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool) {
  auto view = annotation ? viewForAnnotation(*annotation) : nullptr;
  // The callback is sent only when the view was selected.
  if (!view || !view->selected_) return;
  view->selected_ = false;
  if (auto d = delegate_.lock()) d->mapViewDidDeselectAnnotationView(*this, *view);
}

std::vector<std::shared_ptr<Annotation>> MapView::selectedAnnotations() const {
  std::vector<std::shared_ptr<Annotation>> selected;
  for (const auto& v : views_) {
    // The list follows the order in which the views were added.
    if (v->selected_) selected.push_back(v->annotation());
  }
  return selected;
}

bool MapView::isUserLocationVisible() const {
  // Reports false until a location has been reported while showsUserLocation was on.
  if (!showsUserLocation_ || !userLocationKnown_) return false;
  return bounds().contains(convertCoordinateToPoint(userLocation_->coordinate(), this));
}

void MapView::reportUserLocation(Coordinate coordinate) {
  // Reports are ignored while the location is hidden. The location annotation is updated in place
  // and is never added to the annotations list.
  if (!showsUserLocation_) return;
  userLocation_->setCoordinate(coordinate);
  userLocationKnown_ = true;
  if (auto d = delegate_.lock()) d->mapViewDidUpdateUserLocation(*this, *userLocation_);
}

bool MapView::dragMapBy(Point translation) {
  if (!scrollEnabled_ || !touchAtPointReaches(*this, {bounds().midX(), bounds().midY()})) return false;
  // The map follows the finger: the centre moves the opposite way.
  const Point centre{bounds().midX() - translation.x, bounds().midY() - translation.y};
  // Goes through setRegion, so the delegate hears will-change and did-change, always unanimated.
  setCenterCoordinate(convertPointToCoordinate(centre, this), false);
  return true;
}

bool MapView::tapAnnotation(const std::shared_ptr<Annotation>& annotation) {
  auto view = annotation ? viewForAnnotation(*annotation) : nullptr;
  if (!view || !touchAtPointReaches(*view, {view->bounds().midX(), view->bounds().midY()})) return false;
  selectAnnotation(annotation);
  return true;
}

void MapView::touchesEnded(const Touch& touch) {
  // A touch passed up from an annotation view or what it carries is theirs; a drag is no tap.
  if (touch.view.lock().get() != this || touch.tapCount == 0) return View::touchesEnded(touch);
  auto keep = weak_from_this().lock();
  // Iterates a snapshot, so delegate callbacks that change the selection or the views do not
  // change the list being walked.
  for (const auto& annotation : selectedAnnotations()) deselectAnnotation(annotation, true);
}

bool MapView::tapCalloutAccessory(const std::shared_ptr<Annotation>& annotation, bool right) {
  auto view = annotation ? viewForAnnotation(*annotation) : nullptr;
  if (!view || !view->isCalloutVisible()) return false;
  // The accessory counts only if it is an enabled control; the right one is checked by default.
  auto accessory = std::dynamic_pointer_cast<Control>(right ? view->right_ : view->left_);
  if (!accessory || !accessory->isEnabled()) return false;
  if (auto d = delegate_.lock()) d->mapViewCalloutAccessoryControlTapped(*this, *view, *accessory);
  return true;
}

void MapView::changeDragState(AnnotationView& view, AnnotationViewDragState state) {
  // The old state is read before the assignment so the delegate receives both states.
  const auto old = view.dragState_;
  view.dragState_ = state;
  if (auto d = delegate_.lock()) d->mapViewAnnotationViewDidChangeDragState(*this, view, state, old);
}

bool MapView::dragAnnotation(const std::shared_ptr<Annotation>& annotation, Point to) {
  auto view = annotation ? viewForAnnotation(*annotation) : nullptr;
  if (!view || !view->isDraggable() || !touchAtPointReaches(*view, {view->bounds().midX(), view->bounds().midY()})) {
    return false;
  }
  auto keep = weak_from_this().lock();
  // The drag always runs through Starting, Dragging, Ending and None, with one callback for each
  // step.
  changeDragState(*view, AnnotationViewDragState::Starting);
  changeDragState(*view, AnnotationViewDragState::Dragging);
  // The target point is read in the map's own coordinates.
  annotation->setCoordinate(convertPointToCoordinate(to, this));
  place(*view);
  changeDragState(*view, AnnotationViewDragState::Ending);
  changeDragState(*view, AnnotationViewDragState::None);
  return true;
}

void MapView::place(AnnotationView& view) const {
  // A view without an annotation stays where it is.
  if (!view.annotation()) return;
  const Point p = convertCoordinateToPoint(view.annotation()->coordinate(), this);
  // The centre offset shifts the view from the projected point, for example to put a pin's tip on
  // the coordinate.
  view.setCenter({p.x + view.centerOffset().x, p.y + view.centerOffset().y});
}

void MapView::layoutSubviews() {
  // Runs after setRegion or a bounds size change has asked for layout.
  for (const auto& v : views_) place(*v);
}

void MapView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  out.push_back("center=" + formatNumber(region_.center.latitude) + "," + formatNumber(region_.center.longitude));
  out.push_back("annotations=" + std::to_string(annotations_.size()));
}

}  // namespace ui
