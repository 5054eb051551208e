#include "platform/ui/Find.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Picker.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ValueControls.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// A scroll towards a target moves the content by at most this share of the visible part per drag,
// as a finger stays on the glass; this many drags at most bring anything into reach.
constexpr double kDragShare = 0.6;
constexpr int kMostDrags = 60;

// The drags that may be needed to move through the whole of `scroll`'s content (and a margin): a
// long list takes more than a short one, and none takes for ever.
int mostDragsThrough(const ScrollView& scroll, const Rect& visible) {
  const Size content = scroll.contentSize();
  const double step = std::max(1.0, std::min(visible.width(), visible.height()) * kDragShare);
  return kMostDrags + static_cast<int>(std::ceil((content.width + content.height) / step));
}

bool shows(const View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

bool underKeyboard(Point screenPoint) {
  const auto& keyboard = Keyboard::shared();
  return keyboard.isVisible() && keyboard.frame().contains(screenPoint);
}

// The screen point where a finger reaches `view` inside `area` (the view's coordinates): the
// area's centre, else the first point of a grid over it that a touch reaches.
std::optional<Point> reachPoint(const View& view, const Rect& area) {
  if (area.isEmpty() || !view.windowPointer()) return std::nullopt;
  static constexpr double kAcross[] = {0.5, 0.25, 0.75, 0.1, 0.9, 0.4, 0.6};
  static constexpr double kDown[] = {0.5, 0.25, 0.75};
  for (const double down : kDown) {
    for (const double across : kAcross) {
      const Point point{area.minX() + area.width() * across, area.minY() + area.height() * down};
      const Point onScreen = screenPointOf(view, point);
      if (!underKeyboard(onScreen) && touchAtPointReaches(view, point)) return onScreen;
    }
  }
  return std::nullopt;
}

// The screen point where a finger put down drags `scroll` inside `area` (its coordinates): where a
// touch reaches the scroll view itself, else where it lands on one of its controls, which give a
// moving finger up to the scroll view as on the device (a form whose visible part is all fields).
std::optional<Point> dragStartPoint(const ScrollView& scroll, const Rect& area) {
  if (const auto point = reachPoint(scroll, area)) return point;
  if (area.isEmpty() || !scroll.windowPointer()) return std::nullopt;
  static constexpr double kAcross[] = {0.5, 0.25, 0.75, 0.1, 0.9};
  static constexpr double kDown[] = {0.5, 0.25, 0.75, 0.1, 0.9};
  for (const double down : kDown) {
    for (const double across : kAcross) {
      const Point onScreen =
          screenPointOf(scroll, {area.minX() + area.width() * across, area.minY() + area.height() * down});
      if (underKeyboard(onScreen)) continue;
      const auto landed = viewReachedByTouchAt(onScreen);
      if (landed && landed->isDescendantOfView(&scroll)) return onScreen;
    }
  }
  return std::nullopt;
}

// The screen point where a touch meant for a text that `view` draws inside `area` lands on the view,
// one of its subviews or, when the view lets touches through, one of its ancestors.
std::optional<Point> drawnTextPoint(const View& view, const Rect& area) {
  const Rect shown = area.intersection(view.bounds());
  if (shown.isEmpty() || !view.windowPointer()) return std::nullopt;
  const Point onScreen = screenPointOf(view, {shown.midX(), shown.midY()});
  if (underKeyboard(onScreen)) return std::nullopt;
  const auto landed = viewReachedByTouchAt(onScreen);
  if (!landed) return std::nullopt;
  if (landed.get() == &view || landed->isDescendantOfView(&view) || view.isDescendantOfView(landed.get())) {
    return onScreen;
  }
  return std::nullopt;
}

// The view's class, and its tag when it carries one.
std::string nameOf(const View& view) {
  return view.tag() == 0 ? view.typeName() : fmt::format("{} (tag {})", view.typeName(), view.tag());
}

// Whether `view` lies in a scroll view (itself included) that a finger reaches: a drag there could
// bring it into reach. What lies under another screen cannot be.
bool inAReachableScrollView(const View& view) {
  for (const View* v = &view; v; v = v->superviewPointer()) {
    const auto* scroll = dynamic_cast<const ScrollView*>(v);
    if (scroll && scroll->isScrollEnabled() && shows(*scroll) && dragStartPoint(*scroll, scroll->bounds())) return true;
  }
  return false;
}

// The texts of the labels on show in `view`, its own label first.
void labelTexts(const std::shared_ptr<View>& view, std::vector<std::string>& out) {
  if (!shows(*view)) return;
  if (auto label = std::dynamic_pointer_cast<Label>(view); label && !label->text().empty()) {
    if (std::find(out.begin(), out.end(), label->text()) == out.end()) out.push_back(label->text());
  }
  for (const auto& subview : view->subviews()) labelTexts(subview, out);
}

// A switch in a row goes by the row's texts: a person touches the switch beside its label (the
// row itself does nothing).
void nameSwitchesByTheirRow(const TableViewCell& cell, const std::vector<std::string>& rowTexts,
                            std::vector<Touchable>& found) {
  for (auto& t : found) {
    if (t.kind != Touchable::Kind::Control || !std::dynamic_pointer_cast<Switch>(t.control) ||
        !t.control->isDescendantOfView(&cell)) {
      continue;
    }
    for (const auto& text : rowTexts) {
      if (!t.shows(text)) t.alsoShows.push_back(text);
    }
  }
}

// Records `t` when a finger reaches it, or (with `outOfReach`) when it lies in a scroll view and
// could be scrolled into reach.
void place(Touchable t, const View& view, const Rect& area, bool outOfReach, std::vector<Touchable>& out) {
  if (auto point = reachPoint(view, area)) {
    t.at = *point;
    out.push_back(std::move(t));
  } else if (outOfReach && inAReachableScrollView(view)) {
    t.inReach = false;
    out.push_back(std::move(t));
  }
}

void collectSegments(const std::shared_ptr<SegmentedControl>& segmented, bool outOfReach, std::vector<Touchable>& out) {
  const int count = segmented->numberOfSegments();
  const double width = segmented->bounds().width() / std::max(count, 1);
  for (int i = 0; i < count; ++i) {
    Touchable t;
    t.kind = Touchable::Kind::Segment;
    t.control = segmented;
    t.index = i;
    t.text = segmented->titleForSegmentAtIndex(i);
    const Rect b = segmented->bounds();
    place(std::move(t), *segmented, Rect(b.minX() + width * i, b.minY(), width, b.height()), outOfReach, out);
  }
}

// Children before their parent, later siblings (on top) before earlier ones.
void collect(const std::shared_ptr<View>& view, bool outOfReach, std::vector<Touchable>& out) {
  if (!shows(*view)) return;
  if (auto control = std::dynamic_pointer_cast<Control>(view)) {
    // A control takes the touches of its own subviews.
    if (auto segmented = std::dynamic_pointer_cast<SegmentedControl>(control)) {
      collectSegments(segmented, outOfReach, out);
      return;
    }
    Touchable t;
    t.kind = Touchable::Kind::Control;
    t.control = control;
    if (auto button = std::dynamic_pointer_cast<Button>(control)) t.text = button->currentTitle();
    if (auto field = std::dynamic_pointer_cast<TextField>(control)) {
      t.kind = Touchable::Kind::Field;
      t.text = field->placeholder();
    }
    if (!control->accessibilityLabel().empty()) t.alsoShows.push_back(control->accessibilityLabel());
    labelTexts(control, t.alsoShows);
    place(std::move(t), *control, control->bounds(), outOfReach, out);
    return;
  }
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collect(*it, outOfReach, out);
  if (!std::dynamic_pointer_cast<Label>(view)) {
    for (const auto& drawn : view->recordedDrawing().primitives()) {
      if (drawn.kind != DrawingPrimitive::Kind::Text || drawn.text.empty()) continue;
      const auto point = drawnTextPoint(*view, drawn.rect);
      if (!point) continue;
      Touchable t;
      t.kind = Touchable::Kind::DrawnText;
      t.view = view;
      t.text = drawn.text;
      t.drawnAt = drawn.rect;
      t.at = *point;
      out.push_back(std::move(t));
    }
  }
  if (auto web = std::dynamic_pointer_cast<WebView>(view)) {
    const auto point = reachPoint(*web, web->bounds());
    const auto& links = web->links();
    for (std::size_t i = 0; point && i < links.size(); ++i) {
      Touchable t;
      t.kind = Touchable::Kind::Link;
      t.view = web;
      t.index = static_cast<int>(i);
      t.text = links[i].text;
      t.alsoShows.push_back(links[i].url);
      t.at = *point;
      out.push_back(std::move(t));
    }
  }
  if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
    for (const auto& cell : table->visibleCells()) {
      const auto path = table->indexPathForCell(*cell);
      if (!path || !shows(*cell)) continue;
      Touchable t;
      t.kind = Touchable::Kind::TableRow;
      t.table = table;
      t.row = *path;
      t.text = cell->textLabel() ? cell->textLabel()->text() : "";
      labelTexts(cell, t.alsoShows);
      nameSwitchesByTheirRow(*cell, t.alsoShows, out);
      place(std::move(t), *cell, cell->bounds(), outOfReach, out);
    }
  } else if (auto toolbar = std::dynamic_pointer_cast<Toolbar>(view)) {
    const auto point = reachPoint(*toolbar, toolbar->bounds());
    if (!point) return;
    for (const auto& item : toolbar->items()) {
      if (!item) continue;
      Touchable t;
      t.kind = Touchable::Kind::ToolbarItem;
      t.item = item;
      t.text = item->title();
      t.at = *point;
      if (!item->accessibilityLabel().empty()) t.alsoShows.push_back(item->accessibilityLabel());
      out.push_back(std::move(t));
    }
  }
}

// The table cell `view` lies in, if any.
const TableViewCell* cellAround(const View& view) {
  for (const View* v = &view; v; v = v->superviewPointer()) {
    if (const auto* cell = dynamic_cast<const TableViewCell*>(v)) return cell;
  }
  return nullptr;
}

// Whether `control` lies over the centre of `label`, a sibling under it.
bool liesOver(const Control& control, const Label& label) {
  const View* parent = control.superviewPointer();
  if (!parent || label.superviewPointer() != parent) return false;
  const auto& siblings = parent->subviews();
  const auto at = [&](const View& v) {
    return std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == &v; });
  };
  const Rect frame = label.frame();
  return at(label) < at(control) && control.frame().contains({frame.midX(), frame.midY()});
}

// Labels that are not part of a control name the control a touch on them reaches (a menu row
// drawn as a label under an untitled button). A row's label names only a control of that row: a
// button laid over a row half scrolled under it is not what the row shows.
void nameControlsByTheLabelsOverThem(const std::shared_ptr<View>& view, std::vector<Touchable>& found) {
  if (!shows(*view) || std::dynamic_pointer_cast<Control>(view)) return;
  if (auto label = std::dynamic_pointer_cast<Label>(view); label && !label->text().empty()) {
    const Rect b = label->bounds();
    const Point screen = screenPointOf(*label, {b.midX(), b.midY()});
    auto reachedView = underKeyboard(screen) ? nullptr : viewReachedByTouchAt(screen);
    if (const auto* cell = cellAround(*label); cell && reachedView && !reachedView->isDescendantOfView(cell))
      reachedView = nullptr;
    auto named = found.end();
    for (View* v = reachedView.get(); v && named == found.end(); v = v->superviewPointer()) {
      named = std::find_if(found.begin(), found.end(), [&](const Touchable& t) {
        return t.kind == Touchable::Kind::Control && t.control.get() == v;
      });
    }
    // Where a finger cannot reach the label's centre (scrolled away, or half out of the window), a
    // control is still named by the labels it lies over (a tile's clear button over its texts).
    if (named == found.end())
      named = std::find_if(found.begin(), found.end(), [&](const Touchable& t) {
        return t.kind == Touchable::Kind::Control && liesOver(*t.control, *label);
      });
    if (named != found.end() && !named->shows(label->text())) named->alsoShows.push_back(label->text());
  }
  for (const auto& subview : view->subviews()) nameControlsByTheLabelsOverThem(subview, found);
}

// Whether `view` keeps a touch that one of its subviews would take (a map callout over the list it
// opens): hit-tested at the centre of each subview that takes touches, it answers itself.
bool takesTouchesOverItsSubviews(View& view) {
  for (const auto& subview : view.subviews()) {
    if (!shows(*subview) || !subview->isUserInteractionEnabled()) continue;
    const Rect part = subview->frame().intersection(view.bounds());
    if (part.isEmpty()) continue;
    const Point centre{part.midX(), part.midY()};
    if (!subview->hitTest(subview->convertPointFromView(centre, &view))) continue;
    if (view.hitTest(centre).get() == &view) return true;
  }
  return false;
}

// Whether a finger put on `point` (the screen's) over `label` reaches a view that acts on it: a view
// with a tap recognizer, or an ancestor of the label that takes the touch from the views between
// (which would otherwise take it themselves).
bool textTakesTouch(const Label& label, Point point, View& landed) {
  // A finger on a text that something else covers lands on that.
  if (&label != &landed && !label.isDescendantOfView(&landed)) return false;
  for (const auto& recognizer : landed.gestureRecognizers()) {
    if (dynamic_cast<const TapGestureRecognizer*>(recognizer.get()) && recognizer->isEnabled()) return true;
  }
  if (&label == &landed) return false;
  // The subview of the landed view that holds the label would have taken the touch itself had the
  // landed view not kept it.
  const View* holder = &label;
  while (holder->superviewPointer() != &landed) holder = holder->superviewPointer();
  if (holder != &label)
    return shows(*holder) && holder->isUserInteractionEnabled() &&
           holder->pointInside(holder->convertPointFromView(point, nullptr));
  // A label of its own (a callout's header) is tapped where the view keeps the touches it would
  // otherwise hand to its subviews: there the view acts on a touch.
  return takesTouchesOverItsSubviews(landed);
}

// The texts of labels that no touchable found so far shows, where a finger on the text's centre
// reaches a view that acts on it (a callout's rows, which the callout takes).
void collectTexts(const std::shared_ptr<View>& view, std::vector<Touchable>& found) {
  if (!shows(*view) || std::dynamic_pointer_cast<Control>(view)) return;
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collectTexts(*it, found);
  auto label = std::dynamic_pointer_cast<Label>(view);
  if (!label || label->text().empty() || !label->windowPointer()) return;
  const std::string& text = label->text();
  if (std::any_of(found.begin(), found.end(), [&](const Touchable& t) { return t.shows(text); })) return;
  const Rect b = label->bounds();
  const Point centre = screenPointOf(*label, {b.midX(), b.midY()});
  if (underKeyboard(centre)) return;
  const auto landed = viewReachedByTouchAt(centre);
  if (!landed || !textTakesTouch(*label, centre, *landed)) return;
  Touchable t;
  t.kind = Touchable::Kind::Text;
  t.view = label;
  t.text = text;
  t.at = centre;
  found.push_back(std::move(t));
}

// Any view on show that carries `tag`, front-most first.
void collectTagged(const std::shared_ptr<View>& view, int tag, std::vector<Touchable>& out) {
  if (!shows(*view)) return;
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collectTagged(*it, tag, out);
  if (view->tag() != tag || !view->window()) return;
  Touchable t;
  t.kind = Touchable::Kind::View;
  t.view = view;
  place(std::move(t), *view, view->bounds(), true, out);
}

// The controls a sheet's owner added to it beside its own buttons (a grid of icons), in order.
void collectPanelControls(const ButtonPanel& panel, const std::shared_ptr<View>& view, std::vector<Touchable>& out) {
  if (!shows(*view) || !view->isUserInteractionEnabled()) return;
  if (auto control = std::dynamic_pointer_cast<Control>(view); control && view.get() != &panel) {
    for (int i = 0; i < panel.numberOfButtons(); ++i) {
      if (panel.buttonAtIndex(i) == control) return;
    }
    Touchable t;
    t.kind = Touchable::Kind::Control;
    t.control = control;
    if (auto button = std::dynamic_pointer_cast<Button>(control)) t.text = button->currentTitle();
    if (auto field = std::dynamic_pointer_cast<TextField>(control)) {
      // A prompt's field, found by its placeholder as any field is.
      t.kind = Touchable::Kind::Field;
      t.text = field->placeholder();
    }
    if (!control->accessibilityLabel().empty()) t.alsoShows.push_back(control->accessibilityLabel());
    labelTexts(control, t.alsoShows);
    t.onPanel = true;
    out.push_back(std::move(t));
    return;
  }
  for (const auto& subview : view->subviews()) collectPanelControls(panel, subview, out);
}

// Whether a tap reached `control`: the control handled it, or a gesture recognizer took it where the
// finger landed on the control (a button that acts through a tap recognizer).
bool reachedControl(const TapOutcome& outcome, const Control& control) {
  if (outcome.control == &control) return true;
  const auto& touched = outcome.touchedView;
  return !outcome.recognized.empty() && touched && (touched.get() == &control || touched->isDescendantOfView(&control));
}

int tagOf(const Touchable& t) {
  switch (t.kind) {
    case Touchable::Kind::AlertButton: {
      const auto button = t.panel->buttonAtIndex(t.index);
      return button ? button->tag() : 0;
    }
    case Touchable::Kind::Control:
    case Touchable::Kind::Field:
    case Touchable::Kind::Segment:
      return t.control->tag();
    case Touchable::Kind::View:
    case Touchable::Kind::DrawnText:
    case Touchable::Kind::Text:
    case Touchable::Kind::Link:
      return t.view->tag();
    case Touchable::Kind::ToolbarItem:
      return t.item->tag();
    case Touchable::Kind::TableRow: {
      const auto cell = t.table->cellForRowAtIndexPath(t.row);
      return cell ? cell->tag() : 0;
    }
  }
  return 0;
}

// The texts of the labels on show in `view` that no control holds.
void labelTextsOutsideControls(const View& view, std::vector<std::string>& out) {
  if (!shows(view) || dynamic_cast<const Control*>(&view)) return;
  if (const auto* label = dynamic_cast<const Label*>(&view); label && !label->text().empty()) {
    if (std::find(out.begin(), out.end(), label->text()) == out.end()) out.push_back(label->text());
  }
  for (const auto& subview : view.subviews()) labelTextsOutsideControls(*subview, out);
}

// The row a touchable lies in (or is): its table, its index and the texts its cell shows.
struct RowAround {
  std::shared_ptr<TableView> table;
  IndexPath path;
  std::vector<std::string> texts;
};

std::optional<RowAround> rowAround(const Touchable& t) {
  if (t.kind == Touchable::Kind::TableRow) {
    RowAround around{t.table, t.row, {}};
    if (!t.text.empty()) around.texts.push_back(t.text);
    for (const auto& text : t.alsoShows) {
      if (std::find(around.texts.begin(), around.texts.end(), text) == around.texts.end()) around.texts.push_back(text);
    }
    return around;
  }
  const View* start = t.control ? static_cast<const View*>(t.control.get()) : t.view.get();
  for (const View* v = start; v; v = v->superviewPointer()) {
    const auto* cell = dynamic_cast<const TableViewCell*>(v);
    if (!cell) continue;
    for (View* up = cell->superviewPointer(); up; up = up->superviewPointer()) {
      auto* table = dynamic_cast<TableView*>(up);
      if (!table) continue;
      const auto path = table->indexPathForCell(*cell);
      if (!path) return std::nullopt;
      RowAround around{std::static_pointer_cast<TableView>(table->shared_from_this()), *path, {}};
      // The row's own texts first, then its controls' titles.
      if (cell->textLabel() && !cell->textLabel()->text().empty()) around.texts.push_back(cell->textLabel()->text());
      labelTextsOutsideControls(*cell, around.texts);
      labelTexts(const_cast<TableViewCell*>(cell)->shared_from_this(), around.texts);
      return around;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// How well `t` answers to `text`, lower first: what is in reach before what must be scrolled to;
// what shows the text as its title before what shows it inside; a row after a control in it that
// shows the text as well as the row does; and a row last where a switch in it shows the text, since
// a person touches the switch beside its label, not the row.
int rankFor(const Touchable& t, std::string_view text, const std::vector<Touchable>& all) {
  const int reach = t.inReach ? 0 : 100;
  const int title = t.text == text ? 0 : 10;
  if (t.kind != Touchable::Kind::TableRow) return reach + title;
  bool controlInIt = false;
  for (const auto& other : all) {
    if ((other.kind != Touchable::Kind::Control && other.kind != Touchable::Kind::Field) || !other.shows(text))
      continue;
    const auto around = rowAround(other);
    if (!around || around->table != t.table || around->path != t.row) continue;
    if (std::dynamic_pointer_cast<Switch>(other.control)) return reach + 20;
    controlInIt = true;
  }
  return reach + title + (controlInIt ? 1 : 0);
}

// Where a person reads a touchable on the screen (where it would show, when scrolled away).
Point readingPositionOf(const Touchable& t);

struct Candidate {
  Touchable touchable;
  int rank = 0;
  Point position;
};

Outcome touchesIgnored() {
  return Outcome::failure("error: the application ignores touches for now: wait, then touch again");
}

// Every touchable thing, in reach or (with `outOfReach`) scrolled out of it, front-most first.
std::vector<Touchable> everyTouchable(bool outOfReach) {
  std::vector<Touchable> out;
  if (auto panel = std::dynamic_pointer_cast<ButtonPanel>(modalPanelOnTop())) {
    for (int i = 0; i < panel->numberOfButtons(); ++i) {
      if (!panel->offersButtonAtIndex(i)) continue;
      Touchable t;
      t.kind = Touchable::Kind::AlertButton;
      t.panel = panel;
      t.index = i;
      t.text = panel->buttonTitleAtIndex(i);
      out.push_back(std::move(t));
    }
    collectPanelControls(*panel, panel, out);
    return out;
  }
  if (!touchesReachTheApplication()) return out;
  const auto windows = windowsFromTheTop();
  for (const auto& window : windows) collect(window, outOfReach, out);
  for (const auto& window : windows) nameControlsByTheLabelsOverThem(window, out);
  for (const auto& window : windows) collectTexts(window, out);
  return out;
}

// The view a touchable lives in and the part of it a finger aims at.
std::pair<const View*, Rect> targetOf(const Touchable& t) {
  switch (t.kind) {
    case Touchable::Kind::Segment: {
      const auto* segmented = static_cast<const SegmentedControl*>(t.control.get());
      const double width = segmented->bounds().width() / std::max(segmented->numberOfSegments(), 1);
      const Rect b = segmented->bounds();
      return {segmented, Rect(b.minX() + width * t.index, b.minY(), width, b.height())};
    }
    case Touchable::Kind::Control:
    case Touchable::Kind::Field:
      return {t.control.get(), t.control->bounds()};
    case Touchable::Kind::View:
      return {t.view.get(), t.view->bounds()};
    case Touchable::Kind::TableRow:
      return {t.table.get(), t.table->rectForRowAtIndexPath(t.row)};
    default:
      return {nullptr, {}};
  }
}

Point readingPositionOf(const Touchable& t) {
  const auto [view, area] = targetOf(t);
  if (view && view->windowPointer()) return screenPointOf(*view, {area.midX(), area.midY()});
  return t.at;
}

bool sameTarget(const Touchable& a, const Touchable& b) {
  return a.kind == b.kind && a.control == b.control && a.index == b.index && a.table == b.table && a.row == b.row &&
         a.view == b.view && a.item == b.item && a.panel == b.panel &&
         ((a.kind != Touchable::Kind::DrawnText && a.kind != Touchable::Kind::Text) || a.text == b.text);
}

// The part of `scroll` a person sees, in its own coordinates: its bounds, less what the keyboard
// covers.
Rect visiblePartOf(const ScrollView& scroll) { return Keyboard::shared().uncoveredPartOf(scroll, scroll.bounds()); }

// The offset change that centres `target` (the scroll view's coordinates) in `visible` along one
// axis, kept within the offsets the content allows. What lies before the content's start (a bar
// above a list's first row) shows only while a finger pulls the content past it: with
// `pullsPastStart`, the change goes as far as it takes to show it, and no further.
double shiftAlong(double targetMin, double targetMax, double visibleMin, double visibleMax, double offset,
                  double lowest, double highest, bool pullsPastStart = false) {
  if (targetMin >= visibleMin && targetMax <= visibleMax) return 0;
  const double wanted = (targetMin + targetMax) / 2 - (visibleMin + visibleMax) / 2;
  const double shift = std::clamp(offset + wanted, lowest, std::max(lowest, highest)) - offset;
  if (pullsPastStart && targetMin < visibleMin + shift) return targetMin - visibleMin;
  return shift;
}

// One finger drag on `scroll` that moves its content by `shift` (at most kDragShare of the visible
// part), lifted at rest. Answers whether the scroll view took it.
bool dragContentBy(ScrollView& scroll, const Rect& visible, Point shift) {
  const auto start = dragStartPoint(scroll, visible);
  if (!start) return false;
  shift.x = std::clamp(shift.x, -visible.width() * kDragShare, visible.width() * kDragShare);
  shift.y = std::clamp(shift.y, -visible.height() * kDragShare, visible.height() * kDragShare);
  // The finger moves against the content, in the window's coordinates: in an interface turned on
  // its side (a composer over the player) the scroll view's axes are not the window's.
  const Point origin = screenPointOf(scroll, {0, 0});
  const Point moved = screenPointOf(scroll, {-shift.x, -shift.y});
  const Point move{moved.x - origin.x, moved.y - origin.y};
  auto finger = Drag::touchDown(*start);
  constexpr int kSteps = 6;
  for (int i = 1; i <= kSteps; ++i) finger->moveBy({move.x * i / kSteps, move.y * i / kSteps}, move);
  finger->lift({0, 0});
  return finger->isTakenBy(*scroll.panGestureRecognizer());
}

// Drags the scroll views around `view`, nearest first, until a finger reaches `area` (the view's
// coordinates); a line for each scroll view moved.
Outcome bringIntoReach(const std::shared_ptr<View>& view, const Rect& area, const std::string& what) {
  std::string said;
  for (View* v = view.get(); v && !reachPoint(*view, area); v = v->superviewPointer()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    if (!scroll || !scroll->isScrollEnabled() || !shows(*scroll)) continue;
    auto keep = scroll->shared_from_this();
    const Point before = scroll->contentOffset();
    const int mostDrags = mostDragsThrough(*scroll, visiblePartOf(*scroll));
    for (int drags = 0; drags < mostDrags && !reachPoint(*view, area); ++drags) {
      const Rect target = view->convertRectToView(area, scroll);
      const Rect visible = visiblePartOf(*scroll);
      const Point offset = scroll->contentOffset();
      const Point lowest = scroll->minimumContentOffset(), highest = scroll->maximumContentOffset();
      const Point shift{
          shiftAlong(target.minX(), target.maxX(), visible.minX(), visible.maxX(), offset.x, lowest.x, highest.x),
          shiftAlong(target.minY(), target.maxY(), visible.minY(), visible.maxY(), offset.y, lowest.y, highest.y,
                     scroll->bounces())};
      if (std::abs(shift.x) < 0.5 && std::abs(shift.y) < 0.5) break;
      if (!dragContentBy(*scroll, visible, shift) || scroll->contentOffset() == offset) break;
    }
    const Point after = scroll->contentOffset();
    if (after != before) {
      said += fmt::format("scrolled {} from {} {} to {} {} to bring {} into reach\n", scroll->typeName(),
                          formatNumber(before.x), formatNumber(before.y), formatNumber(after.x), formatNumber(after.y),
                          what);
    }
  }
  if (!reachPoint(*view, area)) {
    return Outcome::failure(said + fmt::format("error: {} cannot be brought into reach", what));
  }
  return Outcome::success(said);
}

// Taps the first of `found`, bringing it into reach first when it lies out of it.
Outcome tapFirst(const std::vector<Touchable>& found, const std::string& asked) {
  if (found.empty()) return Outcome::failure("error: nothing that can be touched shows " + asked);
  Touchable target = found.front();
  std::string said;
  if (!target.inReach) {
    const auto [view, area] = targetOf(target);
    if (!view) return Outcome::failure("error: " + target.description() + " is out of reach");
    auto reach = bringIntoReach(const_cast<View*>(view)->shared_from_this(), area, target.description());
    if (!reach) return reach;
    said = reach.said;
    const auto again = everyTouchable(false);
    const auto it = std::find_if(again.begin(), again.end(), [&](const Touchable& t) { return sameTarget(t, target); });
    if (it == again.end()) return Outcome::failure(said + "error: " + target.description() + " is out of reach");
    target = *it;
  }
  if (target.control && !target.control->isEnabled())
    return Outcome::failure(said + "error: " + target.description() + " takes no taps");
  if (!target.tap()) return Outcome::failure(said + "error: the tap did not reach " + target.description());
  return Outcome::success(said + "tapped " + target.description());
}

// The field the keys go to: the one being edited, unless an alert or sheet is up that does not
// hold it (the keyboard then serves the alert's own field, or nothing).
std::shared_ptr<TextField> fieldBeingEdited() {
  auto* field = dynamic_cast<TextField*>(currentFirstResponder());
  if (!field) return nullptr;
  if (const auto panel = modalPanelOnTop(); panel && !field->isDescendantOfView(panel.get())) return nullptr;
  return std::static_pointer_cast<TextField>(field->shared_from_this());
}

// Why the keys have no field to go to.
Outcome noFieldBeingEdited() {
  if (modalPanelOnTop())
    return Outcome::failure("error: an alert is up: the keys go to it, and it holds no field being edited");
  return Outcome::failure("error: no field is being edited");
}

// The tables on show that a finger reaches and `out` does not hold yet, front-most first.
void collectReachedTables(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<TableView>>& out) {
  if (!shows(*view)) return;
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collectReachedTables(*it, out);
  auto table = std::dynamic_pointer_cast<TableView>(view);
  if (table && std::find(out.begin(), out.end(), table) == out.end() && reachPoint(*table, visiblePartOf(*table))) {
    out.push_back(table);
  }
}

// The pickers on show that a finger reaches, front-most first.
void collectPickers(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
  if (!shows(*view)) return;
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collectPickers(*it, out);
  if ((std::dynamic_pointer_cast<PickerView>(view) || std::dynamic_pointer_cast<DatePicker>(view)) &&
      reachPoint(*view, view->bounds())) {
    out.push_back(view);
  }
}

std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "YYYY-MM-DD", "HH:MM" or "YYYY-MM-DD HH:MM" onto the wheels shown.
std::optional<DatePicker::Wheels> parseWheels(std::string_view text, DatePicker::Wheels wheels) {
  std::string_view date = text, time;
  if (const auto space = text.find(' '); space != std::string_view::npos) {
    date = text.substr(0, space);
    time = text.substr(space + 1);
  } else if (text.find(':') != std::string_view::npos) {
    date = {};
    time = text;
  }
  if (!date.empty()) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    const auto y = number(date.substr(0, 4)), m = number(date.substr(5, 2)), d = number(date.substr(8, 2));
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
    wheels.year = *y;
    wheels.month = *m;
    wheels.day = *d;
  }
  if (!time.empty()) {
    if (time.size() != 5 || time[2] != ':') return std::nullopt;
    const auto h = number(time.substr(0, 2)), min = number(time.substr(3, 2));
    if (!h || !min || *h > 23 || *min > 59) return std::nullopt;
    wheels.hour = *h;
    wheels.minute = *min;
  }
  return wheels;
}

}  // namespace

std::vector<Touchable> touchablesOnScreen() { return everyTouchable(false); }

std::vector<Touchable> touchablesShowing(std::string_view text) {
  auto all = touchablesOnScreen();
  std::erase_if(all, [&](const Touchable& t) { return !t.shows(text); });
  // What shows the text as its title comes before what only shows it somewhere inside.
  std::vector<std::pair<int, Touchable>> ranked;
  for (const auto& t : all) ranked.emplace_back(rankFor(t, text, all), t);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Touchable> out;
  for (auto& [rank, t] : ranked) out.push_back(std::move(t));
  return out;
}

std::vector<Touchable> touchablesTagged(int tag) {
  auto all = touchablesOnScreen();
  std::erase_if(all, [&](const Touchable& t) { return tagOf(t) != tag; });
  if (!all.empty() || modalPanelOnTop() || !touchesReachTheApplication()) return all;
  for (const auto& window : windowsFromTheTop()) collectTagged(window, tag, all);
  std::erase_if(all, [](const Touchable& t) { return !t.inReach; });
  return all;
}

std::vector<std::shared_ptr<TableView>> tablesOnScreen() {
  std::vector<std::shared_ptr<TableView>> tables;
  for (const auto& t : touchablesOnScreen()) {
    if (t.kind == Touchable::Kind::TableRow && std::find(tables.begin(), tables.end(), t.table) == tables.end()) {
      tables.push_back(t.table);
    }
  }
  // Then the tables a finger reaches where no row shows yet (a header filling the visible part).
  if (modalPanelOnTop() || !touchesReachTheApplication()) return tables;
  for (const auto& window : windowsFromTheTop()) collectReachedTables(window, tables);
  return tables;
}

bool Touchable::shows(std::string_view shown) const {
  return text == shown || std::find(alsoShows.begin(), alsoShows.end(), shown) != alsoShows.end();
}

bool Touchable::tap() const {
  if (!inReach) return false;
  switch (kind) {
    case Kind::AlertButton:
      return panel->pressButtonAtIndex(index);
    case Kind::Control:
    case Kind::Field:
    case Kind::Segment:
      if (onPanel) {
        // A control the sheet holds is touched inside the sheet; a tap recognizer on it may take it.
        const Rect b = control->bounds();
        return reachedControl(tapWhereViewShows(*control, {b.midX(), b.midY()}), *control);
      }
      return reachedControl(tapAtScreenPoint(at), *control);
    case Kind::View:
    case Kind::DrawnText:
    case Kind::Text:
      return tapAtScreenPoint(at).touchedView != nullptr;
    case Kind::Link: {
      // The page takes the touch; whether the link loads is the web view's delegate's to say.
      auto& web = static_cast<WebView&>(*view);
      const auto& links = web.links();
      if (index < 0 || index >= static_cast<int>(links.size())) return false;
      web.followLink(std::string(links[static_cast<std::size_t>(index)].url));
      return true;
    }
    case Kind::ToolbarItem:
      return item->press();
    case Kind::TableRow: {
      const auto outcome = tapAtScreenPoint(at);
      return outcome.rowTable == table.get() && outcome.rowSelected;
    }
  }
  return false;
}

std::vector<Touchable> controlsOnPanel(const std::shared_ptr<ButtonPanel>& panel) {
  std::vector<Touchable> out;
  if (panel) collectPanelControls(*panel, panel, out);
  return out;
}

std::string Touchable::description() const {
  // A disabled control still shows, and a person sees that it is disabled.
  const bool disabled = (control && !control->isEnabled()) || (item && !item->isEnabled());
  return disabled ? plainDescription() + " (disabled)" : plainDescription();
}

std::string Touchable::plainDescription() const {
  switch (kind) {
    case Kind::AlertButton:
      return fmt::format("alert button {} \"{}\"", index, text);
    case Kind::Control:
      if (!text.empty()) return fmt::format("button \"{}\"", text);
      if (!alsoShows.empty()) return fmt::format("control \"{}\" (tag {})", alsoShows.front(), control->tag());
      return fmt::format("control (tag {})", control->tag());
    case Kind::Field:
      // A field without a placeholder goes by its name (a composer's "To").
      return fmt::format("field \"{}\"", text.empty() && !alsoShows.empty() ? alsoShows.front() : text);
    case Kind::Segment:
      return fmt::format("segment {} \"{}\"", index, text);
    case Kind::View:
      return fmt::format("view (tag {})", view->tag());
    case Kind::DrawnText:
      return fmt::format("text \"{}\" drawn by {}", text, view->typeName());
    case Kind::Text:
      return fmt::format("text \"{}\"", text);
    case Kind::Link:
      return fmt::format("link \"{}\" ({})", text, alsoShows.empty() ? "" : alsoShows.front());
    case Kind::ToolbarItem:
      return fmt::format("toolbar item \"{}\"", text);
    case Kind::TableRow:
      return fmt::format("row {}.{} \"{}\"", row.section, row.row,
                         text.empty() && !alsoShows.empty() ? alsoShows.front() : text);
  }
  return {};
}

namespace {

// What shows `text` (lying in a row that shows `inRow`, when one is named), in reach or out of it,
// best first (rankFor), in reading order where two rank alike.
std::vector<Candidate> showing(std::string_view text, std::string_view inRow = {}) {
  auto all = everyTouchable(true);
  std::erase_if(all, [&](const Touchable& t) { return !t.shows(text); });
  if (!inRow.empty()) {
    std::erase_if(all, [&](const Touchable& t) {
      const auto around = rowAround(t);
      return !around || std::find(around->texts.begin(), around->texts.end(), inRow) == around->texts.end();
    });
  }
  std::vector<Candidate> found;
  for (const auto& t : all) found.push_back({t, rankFor(t, text, all), readingPositionOf(t)});
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    // Reading order: a line lower down comes later, then left to right.
    if (std::abs(a.position.y - b.position.y) >= 0.5) return a.position.y < b.position.y;
    return a.position.x < b.position.x - 0.5;
  });
  return found;
}

// How many of `found` (best first) rank as well as the first.
std::size_t bestOf(const std::vector<Candidate>& found) {
  return static_cast<std::size_t>(
      std::count_if(found.begin(), found.end(), [&](const Candidate& c) { return c.rank == found.front().rank; }));
}

// TEXT as the device shell takes it in quotes.
std::string quotedForTheShell(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The several things that show `text` alike, and how the device shell's tap chooses each.
std::string sayWhich(std::string_view text, const std::vector<Candidate>& found) {
  const std::size_t best = bestOf(found);
  std::string said =
      fmt::format("error: {} things that can be touched show {}; say which:", best, quotedForTheShell(text));
  for (std::size_t i = 0; i < best; ++i) {
    const Touchable& t = found[i].touchable;
    std::string where;
    if (const auto around = rowAround(t); around && t.kind != Touchable::Kind::TableRow) {
      where = fmt::format(" in row {}.{}{}", around->path.section, around->path.row,
                          around->texts.empty() ? "" : " \"" + around->texts.front() + "\"");
    }
    said += fmt::format("\n  tap {} {}: {}{}", quotedForTheShell(text), i + 1, t.description(), where);
  }
  return said;
}

// Drags the tables on show through their rows, down and then back up, until `look` finds what is
// wanted (`what`, a row not made yet), as a person looks through a list; a line for each table moved.
std::string lookThroughTablesFor(std::string_view what, const std::function<std::vector<Candidate>()>& look,
                                 std::vector<Candidate>& found) {
  std::string said;
  for (const auto& table : tablesOnScreen()) {
    if (!table->isScrollEnabled()) continue;
    const Point before = table->contentOffset();
    for (const double direction : {1.0, -1.0}) {
      const int mostDrags = mostDragsThrough(*table, visiblePartOf(*table));
      for (int drags = 0; drags < mostDrags && found.empty(); ++drags) {
        const Rect visible = visiblePartOf(*table);
        const Point offset = table->contentOffset();
        const double lowest = table->minimumContentOffset().y;
        const double highest = std::max(lowest, table->maximumContentOffset().y);
        const double wanted = std::clamp(offset.y + direction * visible.height() * kDragShare, lowest, highest);
        if (std::abs(wanted - offset.y) < 0.5) break;
        if (!dragContentBy(*table, visible, {0, wanted - offset.y}) || table->contentOffset() == offset) break;
        found = look();
      }
    }
    const Point after = table->contentOffset();
    if (after != before) {
      said += fmt::format("scrolled {} from {} {} to {} {} to bring \"{}\" into reach\n", table->typeName(),
                          formatNumber(before.x), formatNumber(before.y), formatNumber(after.x), formatNumber(after.y),
                          what);
    }
    if (!found.empty()) break;
  }
  return said;
}

// The content offsets of the scroll views on show: a tap that fails puts back what its search for
// the target scrolled, so that the screen is as it was.
class ScrollPositions {
public:
  ScrollPositions() {
    for (const auto& window : windowsFromTheTop()) note(window);
  }

  // Puts each moved scroll view back, and drops the lines that said it moved.
  Outcome restoredOnFailure(Outcome outcome) const {
    if (outcome) return outcome;
    for (const auto& [weak, offset] : offsets_) {
      if (auto scroll = weak.lock(); scroll && scroll->contentOffset() != offset) scroll->setContentOffset(offset);
    }
    std::string said;
    std::size_t start = 0;
    while (start < outcome.said.size()) {
      const std::size_t end = std::min(outcome.said.find('\n', start), outcome.said.size());
      const std::string_view line(outcome.said.data() + start, end - start);
      if (!line.starts_with("scrolled ")) said += std::string(line) + (end < outcome.said.size() ? "\n" : "");
      start = end + 1;
    }
    outcome.said = said;
    return outcome;
  }

private:
  void note(const std::shared_ptr<View>& view) {
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view))
      offsets_.emplace_back(scroll, scroll->contentOffset());
    for (const auto& subview : view->subviews()) note(subview);
  }

  std::vector<std::pair<std::weak_ptr<ScrollView>, Point>> offsets_;
};

Outcome tapShowingFrom(std::string_view text, const TapChoice& choice) {
  if (!touchesReachTheApplication()) return touchesIgnored();
  const auto look = [&] { return showing(text, choice.inRow); };
  auto found = look();
  std::string said;
  // A row not made yet: look through the lists on show for it (for the row named, when one is).
  if (found.empty()) said = lookThroughTablesFor(choice.inRow.empty() ? text : choice.inRow, look, found);
  if (found.empty()) {
    const std::string in = choice.inRow.empty() ? "" : " in a row showing " + quotedForTheShell(choice.inRow);
    return Outcome::failure(fmt::format("{}error: nothing that can be touched shows {}{}", said, text, in));
  }
  const std::size_t best = bestOf(found);
  if (choice.ordinal > 0 && static_cast<std::size_t>(choice.ordinal) > best) {
    return Outcome::failure(fmt::format("{}error: {} thing{} that can be touched show{} {}, not {}", said, best,
                                        best == 1 ? "" : "s", best == 1 ? "s" : "", quotedForTheShell(text),
                                        choice.ordinal));
  }
  if (choice.ordinal == 0 && best > 1) return Outcome::failure(said + sayWhich(text, found));
  const auto& target = found[static_cast<std::size_t>(std::max(choice.ordinal, 1) - 1)].touchable;
  auto tapped = tapFirst({target}, std::string(text));
  tapped.said = said + tapped.said;
  return tapped;
}

Outcome tapTaggedFrom(int tag) {
  if (!touchesReachTheApplication()) return touchesIgnored();
  auto all = everyTouchable(true);
  std::erase_if(all, [&](const Touchable& t) { return tagOf(t) != tag; });
  if (all.empty() && !modalPanelOnTop() && touchesReachTheApplication()) {
    for (const auto& window : windowsFromTheTop()) collectTagged(window, tag, all);
  }
  std::stable_partition(all.begin(), all.end(), [](const Touchable& t) { return t.inReach; });
  return tapFirst(all, fmt::format("#{}", tag));
}

Outcome tapRowFrom(int section, int row) {
  if (!touchesReachTheApplication()) return touchesIgnored();
  const auto tables = tablesOnScreen();
  if (tables.empty()) return Outcome::failure("error: no table is on show");
  const auto table = tables.front();
  const IndexPath path = IndexPath::forRow(row, section);
  const std::string what = fmt::format("row {}.{}", section, row);
  if (section < 0 || section >= table->numberOfSections() || row < 0 || row >= table->numberOfRowsInSection(section)) {
    return Outcome::failure("error: the table has no " + what);
  }
  Touchable target;
  target.kind = Touchable::Kind::TableRow;
  target.table = table;
  target.row = path;
  target.inReach = false;
  for (const auto& t : touchablesOnScreen()) {
    if (sameTarget(t, target)) target = t;
  }
  if (target.inReach) return tapFirst({target}, what);
  // Out of reach: scroll the table (and what holds it) as a finger would, then tap where it shows.
  auto reach = bringIntoReach(table, table->rectForRowAtIndexPath(path), what);
  if (!reach) return reach;
  auto tapped = tapFirst({target}, what);
  tapped.said = reach.said + tapped.said;
  return tapped;
}

}  // namespace

Outcome tapShowing(std::string_view text, const TapChoice& choice) {
  const ScrollPositions before;
  return before.restoredOnFailure(tapShowingFrom(text, choice));
}

Outcome tapTagged(int tag) {
  const ScrollPositions before;
  return before.restoredOnFailure(tapTaggedFrom(tag));
}

Outcome tapRow(int section, int row) {
  const ScrollPositions before;
  return before.restoredOnFailure(tapRowFrom(section, row));
}

Outcome tapScreenPoint(Point point) {
  if (!touchesReachTheApplication()) return touchesIgnored();
  if (underKeyboard(point)) return Outcome::failure(fmt::format("error: {} {} is on the keyboard", point.x, point.y));
  const auto outcome = tapAtScreenPoint(point);
  if (!outcome.touchedView)
    return Outcome::failure(fmt::format("error: nothing at {} {} can be touched", point.x, point.y));
  std::string reached = nameOf(*outcome.touchedView);
  if (outcome.control && outcome.control != outcome.touchedView.get()) reached += " in " + nameOf(*outcome.control);
  return Outcome::success(fmt::format("tapped {} {}: {}", point.x, point.y, reached));
}

Outcome dragOnScreen(Point from, Point to, double seconds, const std::function<void(ns::Duration)>& letTimePass) {
  if (!touchesReachTheApplication()) return touchesIgnored();
  constexpr int kSteps = 10;
  auto finger = Drag::touchDown(from);
  if (!finger->touchedView())
    return Outcome::failure(fmt::format("error: nothing at {} {} can be touched", from.x, from.y));
  // The finger moves in even steps at one speed, and time passes as it moves.
  const Point distance{to.x - from.x, to.y - from.y};
  const Point velocity{distance.x / seconds, distance.y / seconds};
  const auto step = std::chrono::duration_cast<ns::Duration>(std::chrono::duration<double>(seconds / kSteps));
  for (int i = 1; i <= kSteps; ++i) {
    letTimePass(step);
    finger->moveBy({distance.x * i / kSteps, distance.y * i / kSteps}, velocity);
  }
  finger->lift(velocity);
  std::string takenBy;
  for (const auto& taker : finger->takenBy()) {
    const GestureRecognizer& recognizer = *taker;
    takenBy += (takenBy.empty() ? ", taken by " : ", ") + demangle(typeid(recognizer));
  }
  return Outcome::success(fmt::format("dragged from {} {} to {} {}: {}{}", from.x, from.y, to.x, to.y,
                                      nameOf(*finger->touchedView()), takenBy));
}

Outcome pinchOnScreen(Point centre, double scale) {
  if (!touchesReachTheApplication()) return touchesIgnored();
  constexpr double kSeconds = 1.0 / 3;
  const auto outcome = pinchAtScreenPoint(centre, scale, (scale - 1) / kSeconds);
  if (!outcome.touchedView)
    return Outcome::failure(fmt::format("error: nothing at {} {} can be touched", centre.x, centre.y));
  std::string takenBy;
  for (const auto* taker : outcome.recognized) {
    const GestureRecognizer& recognizer = *taker;
    takenBy += (takenBy.empty() ? ", taken by " : ", ") + demangle(typeid(recognizer));
  }
  return Outcome::success(
      fmt::format("pinched at {} {} to {}: {}{}", centre.x, centre.y, scale, nameOf(*outcome.touchedView), takenBy));
}

Outcome pick(std::string_view choice) {
  if (!touchesReachTheApplication()) return touchesIgnored();
  if (modalPanelOnTop()) return Outcome::failure("error: no picker is on show");
  std::vector<std::shared_ptr<View>> pickers;
  for (const auto& window : windowsFromTheTop()) collectPickers(window, pickers);
  if (pickers.empty()) return Outcome::failure("error: no picker is on show");
  if (auto picker = std::dynamic_pointer_cast<PickerView>(pickers.front())) {
    for (int component = 0; component < picker->numberOfComponents(); ++component) {
      for (int row = 0; row < picker->numberOfRowsInComponent(component); ++row) {
        if (picker->titleForRow(row, component) != choice) continue;
        if (!picker->spinToRow(row, component)) return Outcome::failure("error: the picker cannot be turned");
        return Outcome::success(fmt::format("picked \"{}\"", choice));
      }
    }
    return Outcome::failure(fmt::format("error: the picker shows no \"{}\"", choice));
  }
  auto datePicker = std::static_pointer_cast<DatePicker>(pickers.front());
  const auto wheels = parseWheels(choice, datePicker->shownWheels());
  if (!wheels) return Outcome::failure("error: pick takes a date YYYY-MM-DD, a time HH:MM or both");
  if (!datePicker->spinTo(*wheels)) return Outcome::failure("error: the date picker cannot be turned");
  const auto shown = datePicker->shownWheels();
  return Outcome::success(fmt::format("picked {:04}-{:02}-{:02} {:02}:{:02}", shown.year, shown.month, shown.day,
                                      shown.hour, shown.minute));
}

Outcome typeKeys(std::string_view text) {
  auto field = fieldBeingEdited();
  if (!field) return noFieldBeingEdited();
  const auto refused = Keyboard::shared().type(*field, std::string(text));
  if (refused.empty()) return Outcome::success(fmt::format("typed \"{}\"", text));
  std::string keys;
  for (const auto& key : refused) keys += fmt::format("{}\"{}\"", keys.empty() ? "" : ", ", key);
  return Outcome::success(
      fmt::format("typed \"{}\"; the field refused the key{} {}", text, refused.size() == 1 ? "" : "s", keys));
}

Outcome pasteText(std::string_view text) {
  auto field = fieldBeingEdited();
  if (!field) return noFieldBeingEdited();
  if (!Keyboard::shared().paste(*field, std::string(text)))
    return Outcome::failure("error: the field refused the paste");
  return Outcome::success(fmt::format("pasted \"{}\"", text));
}

Outcome pressReturnKey() {
  auto field = fieldBeingEdited();
  if (!field) return noFieldBeingEdited();
  const std::string key = Keyboard::shared().pressReturn(*field);
  return Outcome::success("pressed " + key);
}

Outcome clearField() {
  auto field = fieldBeingEdited();
  if (!field) return noFieldBeingEdited();
  if (field->text().empty()) return Outcome::success("the field was empty");
  if (!Keyboard::shared().clear(*field)) return Outcome::failure("error: the field kept its text");
  return Outcome::success("cleared the field");
}

Outcome pressBackspace(int times) {
  auto field = fieldBeingEdited();
  if (!field) return noFieldBeingEdited();
  if (times < 1) return Outcome::failure("error: backspace takes a number of presses from 1");
  int deleted = 0;
  while (deleted < times && Keyboard::shared().backspace(*field)) ++deleted;
  return Outcome::success(fmt::format("deleted {} character{}", deleted, deleted == 1 ? "" : "s"));
}

}  // namespace ui
