/*
 * Slider keeps its value within [minimum, maximum] and changes it through beginTracking, trackTo
 * and endTracking, which slideTo runs in order as one drag. SegmentedControl keeps titles and
 * per-segment enabled flags in parallel vectors, plus a selected index that shifts with inserts
 * and removals; a tap maps to one of the equal-width segments. ProgressView clamps its progress to
 * 0..1. VolumeViews share one route state held by a singleton, and each view registers itself
 * weakly so setRouteAvailable can show or hide the route button of every live view.
 */
#include "platform/ui/ValueControls.h"

#include <algorithm>

#include "platform/foundation/Singleton.h"
#include "platform/ui/Touch.h"

namespace ui {

// Slider ------------------------------------------------------------------------------------------

void Slider::setValue(double value, bool) { value_ = std::clamp(value, minimum_, maximum_); }

// Raising the minimum above the maximum raises the maximum too, and the value is then clamped
// again. For example, with range 0..1 and value 0.5, setMinimumValue(2) gives 2..2 and value 2.
void Slider::setMinimumValue(double value) {
  minimum_ = value;
  maximum_ = std::max(maximum_, minimum_);
  setValue(value_);
}

// This mirrors setMinimumValue: from 0..1 with value 0.5, setMaximumValue(-1) gives -1..-1 and
// value -1.
void Slider::setMaximumValue(double value) {
  maximum_ = value;
  minimum_ = std::min(minimum_, maximum_);
  setValue(value_);
}

// Tracking is refused while already tracking or when disabled. Otherwise it starts only if a touch
// at the thumb actually reaches this slider.
bool Slider::beginTracking() {
  if (tracking_ || !isEnabled()) return false;
  // The thumb sits along the track at the value's place.
  const double span = maximum_ - minimum_;
  // With an empty span (minimum equal to maximum) the thumb sits at the left end.
  const double at = span > 0 ? (value_ - minimum_) / span : 0;
  const Point thumb{bounds().width() * at, bounds().midY()};
  // The x is kept inside the bounds: with width 200 and the value at the maximum, the thumb at 200
  // is tested at 199.
  const Point inside{std::clamp(thumb.x, 0.0, std::max(0.0, bounds().width() - 1)), thumb.y};
  if (!touchAtPointReaches(*this, inside)) return false;
  tracking_ = true;
  changedWhileTracking_ = false;
  setHighlighted(true);
  sendActionsForControlEvents(ControlEventTouchDown);
  return true;
}

void Slider::trackTo(double value) {
  if (!tracking_) return;
  const double before = value_;
  setValue(value);
  // A value that clamping leaves unchanged (for example pushing past the maximum) sends nothing
  // and does not count as a change.
  if (value_ == before) return;
  changedWhileTracking_ = true;
  if (continuous_) sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::endTracking() {
  if (!tracking_) return;
  auto keep = weak_from_this().lock();
  tracking_ = false;
  setHighlighted(false);
  // A non-continuous slider reports one ValueChanged here, only if tracking changed the value, and
  // before TouchUpInside; the strong reference keeps the slider alive while targets run.
  if (!continuous_ && changedWhileTracking_) sendActionsForControlEvents(ControlEventValueChanged);
  sendActionsForControlEvents(ControlEventTouchUpInside);
}

bool Slider::slideTo(double value) {
  // When tracking is refused, no event is sent and the value stays unchanged.
  if (!beginTracking()) return false;
  trackTo(value);
  endTracking();
  return true;
}

void Slider::describeProperties(std::vector<std::string>& out) const {
  Control::describeProperties(out);
  out.push_back("value=" + formatNumber(value_));
}

// Segmented control -------------------------------------------------------------------------------

SegmentedControl::SegmentedControl(std::vector<std::string> items)
    : Control(Rect(0, 0, 0, 44)), titles_(std::move(items)), enabled_(titles_.size(), true) {}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
  // An index out of range gives an empty title.
  return index >= 0 && index < numberOfSegments() ? titles_[static_cast<std::size_t>(index)] : std::string();
}

void SegmentedControl::setTitleForSegmentAtIndex(std::string title, int index) {
  if (index >= 0 && index < numberOfSegments()) titles_[static_cast<std::size_t>(index)] = std::move(title);
}

void SegmentedControl::insertSegmentWithTitle(std::string title, int index, bool) {
  // The index is clamped to 0..count, so -1 inserts at the front and a large index appends. A
  // selection at or after the insert point moves up: with segment 1 selected, inserting at 1
  // selects 2.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, numberOfSegments()));
  titles_.insert(titles_.begin() + static_cast<std::ptrdiff_t>(at), std::move(title));
  enabled_.insert(enabled_.begin() + static_cast<std::ptrdiff_t>(at), true);
  if (selected_ >= static_cast<int>(at)) ++selected_;
}

void SegmentedControl::removeSegmentAtIndex(int index, bool) {
  if (index < 0 || index >= numberOfSegments()) return;
  titles_.erase(titles_.begin() + index);
  enabled_.erase(enabled_.begin() + index);
  // Removing the selected segment clears the selection, and later selections move down by one.
  if (selected_ == index)
    selected_ = kNoSegment;
  else if (selected_ > index)
    --selected_;
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const {
  return index >= 0 && index < numberOfSegments() && enabled_[static_cast<std::size_t>(index)];
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int index) {
  if (index >= 0 && index < numberOfSegments()) enabled_[static_cast<std::size_t>(index)] = enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  // An index out of range clears the selection.
  selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
}

bool SegmentedControl::tapSegmentAtIndex(int index) {
  if (index < 0 || index >= numberOfSegments()) return false;
  // This taps the centre of the segment: with width 300 and 3 segments, index 2 is tapped at x
  // 250.
  const double width = bounds().width() / numberOfSegments();
  return tapAt({width * (index + 0.5), bounds().midY()});
}

void SegmentedControl::handleTap(Point point) {
  if (numberOfSegments() == 0 || bounds().width() <= 0) return;
  // The x is truncated to a segment and clamped, so x 299 on 300 points with 3 segments gives
  // segment 2, and a point past either edge still picks an end segment.
  const int index =
      std::clamp(static_cast<int>(point.x / (bounds().width() / numberOfSegments())), 0, numberOfSegments() - 1);
  if (!isEnabledForSegmentAtIndex(index)) return;
  auto keep = weak_from_this().lock();
  const bool changed = index != selected_;
  // A momentary control clears its selection and reports every tap; otherwise ValueChanged is sent
  // only when the selected segment changes.
  selected_ = momentary_ ? kNoSegment : index;
  if (changed || momentary_) sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::describeProperties(std::vector<std::string>& out) const {
  Control::describeProperties(out);
  std::string items;
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    // The selected title is bracketed, for example "A|[B]|C".
    items += (i ? "|" : "") + (static_cast<int>(i) == selected_ ? "[" + titles_[i] + "]" : titles_[i]);
  }
  out.push_back("segments=" + items);
}

// Progress view -----------------------------------------------------------------------------------

ProgressView::ProgressView(ProgressViewStyle style)
    : View(Rect(0, 0, 150, style == ProgressViewStyle::Bar ? 11 : 9)), style_(style) {}

void ProgressView::setProgress(double progress, bool) { progress_ = std::clamp(progress, 0.0, 1.0); }

void ProgressView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  out.push_back("progress=" + formatNumber(progress_));
}

// Volume view -------------------------------------------------------------------------------------

namespace {

// Holds the route availability shared by every VolumeView, and weak references to the views that
// have registered.
struct Routes {
  bool available = false;
  std::vector<std::weak_ptr<View>> views;
};

Routes& routes() {
  static ns::SingletonHolder<Routes> holder;
  return holder.get();
}

}  // namespace

// During construction weak_from_this is still expired, so the view registers on a later
// updateRouteButton call, for example from layoutSubviews.
VolumeView::VolumeView(Rect frame) : View(frame), routeButton_(Button::create(Rect(0, 0, 40, 40))) {
  routeButton_->addTarget(
      this, [this](Control&) { ++routePickerShown_; }, ControlEventTouchUpInside);
  addSubview(routeButton_);
  updateRouteButton();
}

void VolumeView::setShowsRouteButton(bool shows) {
  showsRouteButton_ = shows;
  updateRouteButton();
}

void VolumeView::setRouteAvailable(bool available) {
  auto& r = routes();
  r.available = available;
  std::erase_if(r.views, [](const auto& w) { return w.expired(); });
  // The loop walks a copy of the list, because updateRouteButton may append to r.views while it
  // runs.
  for (const auto& weak : std::vector(r.views)) {
    if (auto view = std::static_pointer_cast<VolumeView>(weak.lock())) view->updateRouteButton();
  }
}

bool VolumeView::isRouteAvailable() { return routes().available; }

void VolumeView::updateRouteButton() {
  auto& r = routes();
  if (auto self = weak_from_this(); !self.expired()) {
    // A view registers only once.
    const bool known =
        std::any_of(r.views.begin(), r.views.end(), [&](const auto& w) { return w.lock().get() == this; });
    if (!known) r.views.push_back(self);
  }
  const bool shown = showsRouteButton_ && r.available;
  // Hidden and alpha are set together, so a hidden button is also fully transparent.
  routeButton_->setHidden(!shown);
  routeButton_->setAlpha(shown ? 1 : 0);
}

void VolumeView::layoutSubviews() {
  // Each layout re-registers the view if needed and centres the button in the bounds.
  updateRouteButton();
  routeButton_->setCenter({bounds().midX(), bounds().midY()});
}

}  // namespace ui
