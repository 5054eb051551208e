/*
 * Three small widgets. The activity indicator shows itself only while animating, unless
 * hidesWhenStopped is off. The switch and page control override handleTap, so a routed tap changes
 * their value and sends control events. The page control keeps its current page clamped to its
 * page count.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(Rect(Point{}, sizeForStyle(style))), style_(style) {
  // A new indicator is stopped, so it starts hidden, and it never takes touches.
  setUserInteractionEnabled(false);
  setHidden(true);
}

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorStyle style) {
  return style == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorStyle style) {
  style_ = style;
  Rect f = frame();
  const Size size = sizeForStyle(style);
  // Keeps the centre: a 20 x 20 frame at the origin becomes 37 x 37 at (-8.5, -8.5) in WhiteLarge.
  setFrame(Rect(f.midX() - size.width / 2, f.midY() - size.height / 2, size.width, size.height));
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  out.emplace_back(animating_ ? "animating" : "stopped");
}

Switch::Switch(Rect frame) : Control(Rect(frame.origin, Size{79, 27})) {}

// A touch on a switch is a touch on a control too: down, the value change, up inside.
void Switch::handleTap(Point) {
  auto keep = weak_from_this().lock();
  sendActionsForControlEvents(ControlEventTouchDown);
  // The flip comes after touch down, so value-changed actions already read the new value. Unlike
  // the base control, the switch is never highlighted.
  on_ = !on_;
  sendActionsForControlEvents(ControlEventValueChanged);
  sendActionsForControlEvents(ControlEventTouchUpInside);
}

void Switch::describeProperties(std::vector<std::string>& out) const {
  Control::describeProperties(out);
  if (!isEnabled()) out.emplace_back("disabled");
  out.emplace_back(on_ ? "on" : "off");
}

void PageControl::setNumberOfPages(int pages) {
  pages_ = std::max(pages, 0);
  // Example: with current page 4, setNumberOfPages(3) moves it to 2; with 0 pages it is 0.
  current_ = std::clamp(current_, 0, std::max(pages_ - 1, 0));
}

void PageControl::setCurrentPage(int page) { current_ = std::clamp(page, 0, std::max(pages_ - 1, 0)); }

bool PageControl::showsDots() const { return !isHidden() && !(hidesForSinglePage_ && pages_ <= 1); }

bool PageControl::tapForward() {
  const int before = current_;
  // True only if the tap reached the control and moved the page. On the last page handleTap
  // returns early, so this gives false.
  return tapAt({bounds().width() * 0.75, bounds().midY()}) && current_ != before;
}

bool PageControl::tapBackward() {
  const int before = current_;
  return tapAt({bounds().width() * 0.25, bounds().midY()}) && current_ != before;
}

void PageControl::handleTap(Point point) {
  const int next = point.x >= bounds().midX() ? current_ + 1 : current_ - 1;
  if (next < 0 || next >= pages_) return;
  auto keep = weak_from_this().lock();
  current_ = next;
  sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::describeProperties(std::vector<std::string>& out) const {
  Control::describeProperties(out);
  out.push_back("page=" + std::to_string(current_) + "/" + std::to_string(pages_));
}

}  // namespace ui
