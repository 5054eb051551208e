/*
 * Frame accessors in which each setter rebuilds the frame, changing one part only. The
 * screen-position helpers walk from a view up through its superviews and add each frame origin.
 * The screenView variants also subtract each scroll view's content offset, so a view inside
 * scrolled content reports where it is shown, not where it sits in the content.
 */
#include "Classes/shell/ViewGeometry.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace zarn {

namespace {

template <class Step>
ui::Float sumUpTheChain(const ui::View& view, Step step) {
  ui::Float sum = 0;
  // The view itself counts, so a view with no superview returns its own left or top.
  for (const ui::View* v = &view; v; v = v->superviewPointer()) sum += step(*v);
  return sum;
}

ui::Point scrollOffset(const ui::View& view) {
  const auto* scroll = dynamic_cast<const ui::ScrollView*>(&view);
  // A view that is not a scroll view adds no offset.
  return scroll ? scroll->contentOffset() : ui::Point{};
}

}  // namespace

ui::Float left(const ui::View& view) { return view.frame().x(); }
// Each setter goes through setOrigin or setSize and keeps the other part of the frame.
void setLeft(ui::View& view, ui::Float x) { setOrigin(view, {x, top(view)}); }
ui::Float top(const ui::View& view) { return view.frame().y(); }
void setTop(ui::View& view, ui::Float y) { setOrigin(view, {left(view), y}); }
// Moves the view rather than resizing it: with width 100, setRight(250) puts left at 150.
void setRight(ui::View& view, ui::Float right) { setLeft(view, right - width(view)); }
void setBottom(ui::View& view, ui::Float bottom) { setTop(view, bottom - height(view)); }
ui::Float centerX(const ui::View& view) { return view.center().x; }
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

ui::Float ttScreenX(const ui::View& view) {
  return sumUpTheChain(view, [](const ui::View& v) { return left(v); });
}
ui::Float ttScreenY(const ui::View& view) {
  return sumUpTheChain(view, [](const ui::View& v) { return top(v); });
}

ui::Float screenViewX(const ui::View& view) {
  return sumUpTheChain(view, [](const ui::View& v) { return left(v) - scrollOffset(v).x; });
}
ui::Float screenViewY(const ui::View& view) {
  // A label at top 20 in a scroll view at top 64 that is scrolled down 100 gives 20 + 64 − 100 =
  // −16.
  return sumUpTheChain(view, [](const ui::View& v) { return top(v) - scrollOffset(v).y; });
}

ui::Rect screenFrame(const ui::View& view) {
  // The size is the view's own; only the origin is converted.
  return ui::Rect(screenViewX(view), screenViewY(view), width(view), height(view));
}

}  // namespace zarn
