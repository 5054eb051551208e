/*
 * Reads and sets a view's edges, centre and size; each setter rewrites the whole frame from its
 * current values. It also finds a view's position by walking up its superview chain, adding each
 * origin. Three rules set how far the walk goes and which scroll content offsets it subtracts.
 */
#include "Classes/interface/ViewGeometry.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace zarn {

namespace {

ui::Point scrollOffset(const ui::View& view) {
  const auto* scroll = dynamic_cast<const ui::ScrollView*>(&view);
  // Only scroll views add an offset; any other view counts as (0, 0).
  return scroll ? scroll->contentOffset() : ui::Point{};
}

// How far up the chain a screen position goes, and whose content offsets it takes off.
struct ChainRule {
  bool stopBelowFirstWindow = false;
  bool lessOwnOffset = false;
  bool lessSuperviewOffsets = false;
};

// The view's origin plus the origin of each superview the rule reaches, less the offsets it names.
ui::Point originUpTheChain(const ui::View& view, ChainRule rule) {
  // The frame origin is already in the superview's coordinates, so adding each superview's origin
  // in turn moves the point outward.
  ui::Point point = origin(view);
  if (rule.lessOwnOffset) {
    point.x -= scrollOffset(view).x;
    point.y -= scrollOffset(view).y;
  }
  for (ui::View* superview = view.superviewPointer(); superview; superview = superview->superviewPointer()) {
    // The window itself is not added, so the result is relative to the first window found.
    if (rule.stopBelowFirstWindow && superview->asWindow()) break;
    point.x += left(*superview);
    point.y += top(*superview);
    // For example, a view at (10, 20) inside a scroll view at (0, 64) scrolled to y 100 gives y =
    // 20 + 64 − 100 = −16 when superview offsets are taken off.
    if (rule.lessSuperviewOffsets) {
      point.x -= scrollOffset(*superview).x;
      point.y -= scrollOffset(*superview).y;
    }
  }
  return point;
}

// With every option off, the walk sums origins up to the root and ignores all scrolling.
constexpr ChainRule kEveryOrigin{};
// This rule also subtracts the view's own offset as well as every superview's.
constexpr ChainRule kLessEveryOffset{.lessOwnOffset = true, .lessSuperviewOffsets = true};
// This rule stops below the window and subtracts only the superviews' offsets.
constexpr ChainRule kBelowWindowLessSuperviewOffsets{.stopBelowFirstWindow = true, .lessSuperviewOffsets = true};

}  // namespace

ui::Float left(const ui::View& view) { return view.frame().x(); }
// A setter keeps the other coordinate and the size, and replaces the whole frame.
void setLeft(ui::View& view, ui::Float x) { setOrigin(view, {x, top(view)}); }
ui::Float top(const ui::View& view) { return view.frame().y(); }
void setTop(ui::View& view, ui::Float y) { setOrigin(view, {left(view), y}); }
ui::Float right(const ui::View& view) { return left(view) + width(view); }
ui::Float bottom(const ui::View& view) { return top(view) + height(view); }
// For example, with a width of 50, setRight(view, 200) puts the left edge at 150.
void setRight(ui::View& view, ui::Float right) { setLeft(view, right - width(view)); }
void setBottom(ui::View& view, ui::Float bottom) { setTop(view, bottom - height(view)); }
ui::Float centerX(const ui::View& view) { return view.center().x; }
// The centre setters go through the view's centre, not through the frame.
void setCenterX(ui::View& view, ui::Float x) { view.setCenter({x, view.center().y}); }
ui::Float centerY(const ui::View& view) { return view.center().y; }
void setCenterY(ui::View& view, ui::Float y) { view.setCenter({view.center().x, y}); }
ui::Float width(const ui::View& view) { return view.frame().width(); }
void setWidth(ui::View& view, ui::Float width) { setSize(view, {width, height(view)}); }
ui::Float height(const ui::View& view) { return view.frame().height(); }
void setHeight(ui::View& view, ui::Float height) { setSize(view, {width(view), height}); }
ui::Point origin(const ui::View& view) { return view.frame().origin; }
void setOrigin(ui::View& view, ui::Point origin) { view.setFrame(ui::Rect(origin, view.frame().size)); }
ui::Size size(const ui::View& view) { return view.frame().size; }
void setSize(ui::View& view, ui::Size size) { view.setFrame(ui::Rect(view.frame().origin, size)); }

// These four have the same effect as setWidth, setHeight, setLeft and setTop.
void changeWidth(ui::View& view, ui::Float width) { setWidth(view, width); }
void changeHeight(ui::View& view, ui::Float height) { setHeight(view, height); }
void changeX(ui::View& view, ui::Float x) { setLeft(view, x); }
void changeY(ui::View& view, ui::Float y) { setTop(view, y); }

// These ignore scroll offsets, so a view inside a scrolled view reports its unscrolled position.
ui::Float ttScreenX(const ui::View& view) { return originUpTheChain(view, kEveryOrigin).x; }
ui::Float ttScreenY(const ui::View& view) { return originUpTheChain(view, kEveryOrigin).y; }
// These also take off the view's own offset, so for a scroll view they give where its content's
// origin sits.
ui::Float screenViewX(const ui::View& view) { return originUpTheChain(view, kLessEveryOffset).x; }
ui::Float screenViewY(const ui::View& view) { return originUpTheChain(view, kLessEveryOffset).y; }

// Only the origin is converted; the frame keeps the view's own size.
ui::Rect screenFrame(const ui::View& view) { return ui::Rect(originUpTheChain(view, kLessEveryOffset), size(view)); }

// Unlike screenFrame, the view's own offset is kept and the walk ends below the window.
ui::Rect frameInScreen(const ui::View& view) {
  return ui::Rect(originUpTheChain(view, kBelowWindowLessSuperviewOffsets), size(view));
}

}  // namespace zarn
