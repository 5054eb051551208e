#pragma once
// A toolbar with bar items, and the tablet's popover controller. A shown popover is kept alive by
// the kit until it is dismissed (callers need not keep it); its content controller appears and
// disappears with it. It shows in a window of its own above the key window, the size of the screen:
// the content sits next to what it points at (below it for an upward arrow, above for a downward
// one, right of it for a leftward one, left for a rightward one; any arrow takes the first side with
// room, in that order), kept inside the screen. A person's touch anywhere else in that window (not
// on a passthrough view, which the touch reaches instead) asks the delegate's shouldDismiss, then
// dismisses and tells didDismiss, and goes no further; dismissal by program tells nobody, as on
// the platform. It shows on a phone too. Its look (PopoverAppearance) is state a caller sets and a
// test reads; nothing is drawn. Over a turned interface (landscape, upside down) it is laid out
// in the interface's orientation, as the interface's own views are, and it follows the interface
// when it turns. When the view it points from leaves the window (another screen takes the window's
// place), it is dismissed and its delegate told didDismiss.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/WorkAfter.h"

namespace ui {

class Toolbar : public View {
public:
  explicit Toolbar(Rect frame = {}) : View(frame.isEmpty() ? Rect(frame.origin, Size{320, 44}) : frame) {}
  static std::shared_ptr<Toolbar> create(Rect frame = {}) { return std::make_shared<Toolbar>(frame); }
  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style) { barStyle_ = style; }
  std::optional<Color> tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> color) { tint_ = color; }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }
  // A person's tap on an item (a finger must reach the toolbar).
  bool pressItemAtIndex(int index);
  void describeProperties(std::vector<std::string>& out) const override;

private:
  std::vector<std::shared_ptr<BarButtonItem>> items_;
  BarStyle barStyle_ = BarStyle::Default;
  std::optional<Color> tint_;
  bool translucent_ = false;
};

enum PopoverArrowDirection : unsigned {
  PopoverArrowDirectionUp = 1 << 0,
  PopoverArrowDirectionDown = 1 << 1,
  PopoverArrowDirectionLeft = 1 << 2,
  PopoverArrowDirectionRight = 1 << 3,
  PopoverArrowDirectionAny = 15,
};

class PopoverController;

// How a popover is drawn: a background image stretched around its caps and laid out with its
// margins (in points), the content inset by its own margins, and one arrow image per direction.
struct PopoverEdges {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
  bool operator==(const PopoverEdges&) const = default;
};

struct PopoverAppearance {
  std::string backgroundImageName;
  PopoverEdges backgroundMargins;
  double leftBackgroundCapSize = 0;
  double topBackgroundCapSize = 0;
  PopoverEdges contentMargins;
  std::string upArrowImageName;
  std::string downArrowImageName;
  std::string leftArrowImageName;
  std::string rightArrowImageName;
  bool operator==(const PopoverAppearance&) const = default;
};

class PopoverControllerDelegate {
public:
  virtual ~PopoverControllerDelegate() = default;
  virtual bool popoverControllerShouldDismissPopover(PopoverController& popover) { return true; }
  virtual void popoverControllerDidDismissPopover(PopoverController& popover) {}
};

class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
  explicit PopoverController(std::shared_ptr<ViewController> content);
  static std::shared_ptr<PopoverController> create(std::shared_ptr<ViewController> content) {
    return std::make_shared<PopoverController>(std::move(content));
  }

  std::shared_ptr<ViewController> contentViewController() const { return content_; }
  void setContentViewController(std::shared_ptr<ViewController> content) { content_ = std::move(content); }
  Size popoverContentSize() const { return contentSize_; }
  void setPopoverContentSize(Size size, bool animated = false) { contentSize_ = size; }
  std::weak_ptr<PopoverControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PopoverControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // The platform's own look until a caller sets one.
  const std::optional<PopoverAppearance>& appearance() const { return appearance_; }
  void setAppearance(PopoverAppearance appearance) { appearance_ = std::move(appearance); }
  const std::vector<std::weak_ptr<View>>& passthroughViews() const { return passthrough_; }
  void setPassthroughViews(std::vector<std::weak_ptr<View>> views) { passthrough_ = std::move(views); }

  void presentPopoverFromRect(const Rect& rect, const std::shared_ptr<View>& inView, unsigned arrowDirections,
                              bool animated);
  void presentPopoverFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, unsigned arrowDirections,
                                       bool animated);
  void dismissPopoverAnimated(bool animated);
  bool isPopoverVisible() const { return visible_; }
  // Runs `then` once the popover has been dismissed (by the program, a touch outside or the view it
  // points from leaving its window), or at once when it is not shown: for a screen that must wait
  // until what lies over it has gone.
  void afterDismissal(std::function<void()> then);
  // Where it points while shown.
  std::optional<Rect> presentedFromRect() const { return fromRect_; }
  std::shared_ptr<View> presentedInView() const { return inView_.lock(); }
  std::shared_ptr<BarButtonItem> presentedFromBarButtonItem() const { return fromItem_.lock(); }
  unsigned arrowDirections() const { return arrows_; }

  static std::vector<std::shared_ptr<PopoverController>> visiblePopovers();
  // The window it shows in while shown (null otherwise) and the content's frame there, in the
  // interface's coordinates (the screen's, turned as the interface is).
  std::shared_ptr<Window> popoverWindow() const { return window_; }
  Rect popoverFrame() const;

  // A person's touch outside the content (the popover window's route calls it).
  void touchedOutside();

private:
  void present(bool animated);
  Rect anchorOnScreen() const;
  // The view it points from (the given view, or the bar item's view on show), when any.
  std::shared_ptr<View> anchorView() const;
  // Turns the popover's area with the interface and, on the next turn of the main loop, places the
  // content again.
  void followInterface();
  // Places the content next to what it points at.
  void placeContent();
  // A view left its window: every popover pointing from it, or from a view inside it, is dismissed.
  static void viewLeftWindow(View& view);
  std::shared_ptr<ViewController> content_;
  Size contentSize_{320, 216};
  std::weak_ptr<PopoverControllerDelegate> delegate_;
  std::optional<PopoverAppearance> appearance_;
  std::vector<std::weak_ptr<View>> passthrough_;
  bool visible_ = false;
  std::optional<Rect> fromRect_;
  std::weak_ptr<View> inView_;
  std::weak_ptr<BarButtonItem> fromItem_;
  unsigned arrows_ = PopoverArrowDirectionAny;
  std::shared_ptr<Window> window_;
  std::shared_ptr<View> turned_;  // the window's area, turned with the interface
  std::shared_ptr<View> holder_;  // the content's place in that area
  ns::ObserverToken orientationObserver_;
  WorkAfter afterDismissal_;
};

}  // namespace ui
