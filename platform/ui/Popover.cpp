/*
 * Implements toolbar item presses and custom views, and the popover controller. present adds the
 * controller to a process-wide list that keeps it alive. It makes a PopoverWindow one level above
 * the key window and adds an area turned with the interface. A holder view placed by popoverFrame
 * carries the content. The window's hit testing sends touches outside the content to
 * touchedOutside, or to nothing on a passthrough view. An orientation observer re-turns the area
 * and re-places the content. A window-departure handler dismisses popovers whose anchor left.
 * dismissPopoverAnimated undoes each step, then runs the afterDismissal work.
 */
#include "platform/ui/Popover.h"

#include <algorithm>
#include <numbers>
#include <utility>

#include "platform/foundation/Singleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Touch.h"

namespace ui {

bool Toolbar::pressItemAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  // Both an index out of range and a touch that misses give false without pressing.
  if (!touchAtPointReaches(*this, {bounds().midX(), bounds().midY()})) return false;
  // A copy of the shared pointer keeps the item alive if its press replaces the toolbar's items.
  auto item = items_[static_cast<std::size_t>(index)];
  return item->press();
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  for (const auto& old : items_) {
    // Only custom views still under this toolbar are removed; one moved elsewhere stays where it
    // is.
    if (auto custom = old->customView(); custom && custom->superviewPointer() == this) custom->removeFromSuperview();
  }
  items_ = std::move(items);
  for (const auto& item : items_) {
    // Items without a custom view add nothing to the view tree.
    if (auto custom = item->customView()) addSubview(custom);
  }
}

void Toolbar::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  out.push_back("items=" + std::to_string(items_.size()));
}

namespace {

struct ShownPopovers {
  // Strong references: a shown popover lives here until dismissed, even if no caller holds it.
  std::vector<std::shared_ptr<PopoverController>> list;
};

ShownPopovers& shownPopovers() {
  static ns::SingletonHolder<ShownPopovers> holder;
  return holder.get();
}

// Room kept between the content and the screen's edges.
constexpr double kScreenMargin = 5;

Rect placed(Rect anchor, Size size, unsigned arrows, const Rect& screen) {
  const double margin = kScreenMargin;
  const bool roomBelow = screen.maxY() - anchor.maxY() - margin >= size.height;
  const bool roomAbove = anchor.y() - screen.y() - margin >= size.height;
  const bool roomRight = screen.maxX() - anchor.maxX() - margin >= size.width;
  // With no direction bits set the side stays Up.
  unsigned side = PopoverArrowDirectionUp;
  for (unsigned candidate :
       {PopoverArrowDirectionUp, PopoverArrowDirectionDown, PopoverArrowDirectionLeft, PopoverArrowDirectionRight}) {
    // Allowed sides are tried in order Up, Down, Left, Right. The first with room wins, else the
    // last allowed one tried. Right always counts as having room.
    if ((arrows & candidate) == 0) continue;
    side = candidate;
    // Room includes the margin. With Any arrows and an anchor near the bottom, Up fails and Down,
    // with room above, places the content above the anchor.
    const bool room = candidate == PopoverArrowDirectionUp     ? roomBelow
                      : candidate == PopoverArrowDirectionDown ? roomAbove
                      : candidate == PopoverArrowDirectionLeft ? roomRight
                                                               : true;
    if (room) break;
  }
  // Along the axis the arrow does not use, the content is centred on the anchor.
  double x = anchor.midX() - size.width / 2;
  double y = anchor.midY() - size.height / 2;
  switch (side) {
    case PopoverArrowDirectionUp:
      y = anchor.maxY();
      break;
    case PopoverArrowDirectionDown:
      y = anchor.y() - size.height;
      break;
    case PopoverArrowDirectionLeft:
      x = anchor.maxX();
      break;
    default:
      x = anchor.x() - size.width;
      break;
  }
  // The max keeps the upper bound at or above the lower one. On a screen 320 wide, content 400
  // wide gives max(5, -85) = 5, so x = 5.
  x = std::clamp(x, screen.x() + margin, std::max(screen.x() + margin, screen.maxX() - margin - size.width));
  y = std::clamp(y, screen.y() + margin, std::max(screen.y() + margin, screen.maxY() - margin - size.height));
  return Rect(x, y, size.width, size.height);
}

}  // namespace

// The popover's own window: the content, and around it the area whose touches dismiss the
// popover (or, on a passthrough view, reach the windows below).
class PopoverWindow : public Window {
public:
  PopoverWindow(Rect frame, std::weak_ptr<PopoverController> popover) : Window(frame), popover_(std::move(popover)) {}

  void setTurnedArea(std::weak_ptr<View> turned) { turned_ = std::move(turned); }

  // Hits on the window itself or the turned area count as outside. On a passthrough view this
  // window takes no touch; otherwise the window takes it, so touchesBegan sees it as landing here.
  std::shared_ptr<View> hitTest(Point point) override {
    auto hit = Window::hitTest(point);
    if (!hit) return hit;
    // The turned area is the window's own, around the content.
    if (hit.get() != this && hit != turned_.lock()) return hit;
    if (onPassthroughView(point)) return nullptr;
    return shared_from_this();
  }

  // Only a touch that landed on the window itself is outside the content; the content's own
  // touches pass through here on their way up the responder chain.
  void touchesBegan(const Touch& touch) override {
    // Touches on the content go on through the window's normal handling.
    if (!landedHere(touch)) return Window::touchesBegan(touch);
    if (auto popover = popover_.lock()) popover->touchedOutside();
  }
  void touchesMoved(const Touch& touch) override {
    // Later phases of an outside touch are swallowed.
    if (!landedHere(touch)) Window::touchesMoved(touch);
  }
  void touchesEnded(const Touch& touch) override {
    if (!landedHere(touch)) Window::touchesEnded(touch);
  }
  void touchesCancelled(const Touch& touch) override {
    if (!landedHere(touch)) Window::touchesCancelled(touch);
  }

private:
  bool landedHere(const Touch& touch) const { return touch.view.lock().get() == this; }
  bool onPassthroughView(Point point) const {
    auto popover = popover_.lock();
    if (!popover) return false;
    // The point is converted via a null view into the space each passthrough view converts from.
    const Point onScreen = convertPointToView(point, nullptr);
    for (const auto& weak : popover->passthroughViews()) {
      const auto view = weak.lock();
      // Skips views that are gone, in no window, or inside this popover window.
      if (!view || !view->window() || view->window().get() == this) continue;
      const Point inView = view->convertPointFromView(onScreen, nullptr);
      if (view->pointInside(inView)) return true;
    }
    return false;
  }

  std::weak_ptr<PopoverController> popover_;
  std::weak_ptr<View> turned_;
};

namespace {

// Gives `area` the screen's area as the interface sees it: as large as the screen, turned with the
// interface, as a full-window controller's view is.
void turnWithInterface(View& area) {
  const Rect screen = Screen::mainScreen()->bounds();
  double angle = 0;
  // Each orientation maps to a rotation; Portrait leaves the angle at zero.
  switch (Application::sharedApplication().statusBarOrientation()) {
    case InterfaceOrientation::Portrait:
      break;
    case InterfaceOrientation::PortraitUpsideDown:
      angle = std::numbers::pi;
      break;
    case InterfaceOrientation::LandscapeRight:
      angle = std::numbers::pi / 2;
      break;
    case InterfaceOrientation::LandscapeLeft:
      angle = -std::numbers::pi / 2;
      break;
  }
  area.setTransform(angle == 0 ? AffineTransform::identity() : AffineTransform::makeRotation(angle));
  area.setBounds(Application::sharedApplication().interfaceBounds());
  // Centring on the screen makes the rotation about the screen's centre, so the turned area still
  // covers the screen.
  area.setCenter({screen.midX(), screen.midY()});
}

std::shared_ptr<View> turnedScreenArea() {
  auto area = View::create(Screen::mainScreen()->bounds());
  turnWithInterface(*area);
  return area;
}

}  // namespace

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : content_(std::move(content)) {}

void PopoverController::presentPopoverFromRect(const Rect& rect, const std::shared_ptr<View>& inView,
                                               unsigned arrowDirections, bool animated) {
  fromRect_ = rect;
  inView_ = inView;
  fromItem_.reset();
  arrows_ = arrowDirections;
  present(animated);
}

void PopoverController::presentPopoverFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item,
                                                        unsigned arrowDirections, bool animated) {
  fromRect_.reset();
  inView_.reset();
  fromItem_ = item;
  arrows_ = arrowDirections;
  present(animated);
}

Rect PopoverController::anchorOnScreen() const {
  // A point rect takes precedence over a bar item only while its view is alive.
  if (auto view = inView_.lock(); view && fromRect_) return view->convertRectToView(*fromRect_, nullptr);
  if (auto item = fromItem_.lock()) {
    if (auto view = item->viewOnShow()) return view->convertRectToView(view->bounds(), nullptr);
  }
  const Rect screen = Screen::mainScreen()->bounds();
  // With no anchor, a zero-size point at the top middle of the screen is used.
  return Rect(screen.midX(), screen.y(), 0, 0);
}

Rect PopoverController::popoverFrame() const {
  if (turned_)
    return placed(turned_->convertRectFromView(anchorOnScreen(), nullptr), contentSize_, arrows_, turned_->bounds());
  // Not shown: the same area, in a stand-in for the window.
  auto screen = View::create(Screen::mainScreen()->bounds());
  auto area = turnedScreenArea();
  // The area sits under a screen-sized view, so the conversion passes through its rotation and
  // centre as it would when shown.
  screen->addSubview(area);
  return placed(area->convertRectFromView(anchorOnScreen(), nullptr), contentSize_, arrows_, area->bounds());
}

void PopoverController::present(bool) {
  // Presenting again while shown rebuilds nothing.
  if (visible_) return;
  visible_ = true;
  shownPopovers().list.push_back(shared_from_this());
  const auto key = Window::keyWindow();
  auto window = std::make_shared<PopoverWindow>(Screen::mainScreen()->bounds(), weak_from_this());
  window_ = window;
  // With no key window the level is 0 + 1.
  window_->setWindowLevel((key ? key->windowLevel() : 0) + 1);
  window_->makeVisible();
  turned_ = turnedScreenArea();
  // The window needs the turned area to count its hits as outside.
  window->setTurnedArea(turned_);
  window_->addSubview(turned_);
  if (content_) {
    auto view = content_->view();
    view->setFrame(Rect(Point{}, contentSize_));
    // The holder is placed with turned_ already set, so popoverFrame uses the live area.
    holder_ = View::create(popoverFrame());
    holder_->addSubview(view);
    turned_->addSubview(holder_);
    content_->beginAppearanceTransition(true, false);
    content_->endAppearanceTransition();
  }
  orientationObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      UIApplicationDidChangeStatusBarOrientationNotification, [weak = weak_from_this()](const ns::Notification&) {
        if (const auto popover = weak.lock()) popover->followInterface();
      });
  View::addWindowDepartureHandler(&PopoverController::viewLeftWindow);
}

void PopoverController::followInterface() {
  if (!visible_ || !turned_) return;
  turnWithInterface(*turned_);
  // The content is placed again once the turning interface's views have their new geometry.
  runOnNextTurn([weak = weak_from_this()] {
    if (const auto popover = weak.lock(); popover && popover->visible_) popover->placeContent();
  });
}

void PopoverController::placeContent() {
  if (holder_) holder_->setFrame(popoverFrame());
}

void PopoverController::viewLeftWindow(View& view) {
  // visiblePopovers returns a copy, so dismissals that erase from the list do not disturb this
  // loop.
  for (const auto& popover : visiblePopovers()) {
    const auto anchor = popover->anchorView();
    if (!anchor || !anchor->isDescendantOfView(&view)) continue;
    // What it points at has gone (another screen took the window): the popover goes too, and its
    // owner hears it as after a touch outside, so that it lets go of what it keeps for it.
    popover->dismissPopoverAnimated(false);
    if (const auto d = popover->delegate_.lock()) d->popoverControllerDidDismissPopover(*popover);
  }
}

std::shared_ptr<View> PopoverController::anchorView() const {
  // A rect anchor needs both its view alive and a rect set; otherwise the bar item's view is used.
  if (auto view = inView_.lock(); view && fromRect_) return view;
  if (auto item = fromItem_.lock()) return item->viewOnShow();
  return nullptr;
}

void PopoverController::dismissPopoverAnimated(bool) {
  if (!visible_) return;
  // Erasing from the list may drop the last owner; this reference keeps the controller alive to
  // the end.
  auto keep = shared_from_this();
  visible_ = false;
  std::erase(shownPopovers().list, keep);
  if (content_) {
    content_->beginAppearanceTransition(false, false);
    // Checked first so view() is called only on an already loaded view.
    if (content_->isViewLoaded()) content_->view()->removeFromSuperview();
    content_->endAppearanceTransition();
  }
  // Clearing window_ first makes popoverWindow() null before the window hides.
  if (auto window = std::exchange(window_, nullptr)) window->setHidden(true);
  orientationObserver_.reset();
  holder_.reset();
  turned_.reset();
  // Runs last, so its work sees the popover not visible and its views released.
  afterDismissal_.run();
}

// Passing visible_ lets the work wait for a shown popover; otherwise, as the header states, it
// runs at once.
void PopoverController::afterDismissal(std::function<void()> then) { afterDismissal_.add(std::move(then), visible_); }

void PopoverController::touchedOutside() {
  if (!visible_) return;
  // The delegate or the dismissal may release the last owner.
  auto keep = shared_from_this();
  auto d = delegate_.lock();
  // With no delegate the popover always dismisses; a delegate answering false keeps it shown.
  if (d && !d->popoverControllerShouldDismissPopover(*this)) return;
  dismissPopoverAnimated(true);
  if (d) d->popoverControllerDidDismissPopover(*this);
}

std::vector<std::shared_ptr<PopoverController>> PopoverController::visiblePopovers() { return shownPopovers().list; }

}  // namespace ui
