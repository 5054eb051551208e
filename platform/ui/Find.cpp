#include "platform/ui/Find.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

bool shows(const View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

Point centreOf(const View& view) {
  const Rect b = view.bounds();
  return Point{b.midX(), b.midY()};
}

bool reached(const View& view) { return touchAtPointReaches(view, centreOf(view)); }

// The texts of the labels on show in `view`, its own label first.
void labelTexts(const std::shared_ptr<View>& view, std::vector<std::string>& out) {
  if (!shows(*view)) return;
  if (auto label = std::dynamic_pointer_cast<Label>(view); label && !label->text().empty()) {
    if (std::find(out.begin(), out.end(), label->text()) == out.end()) out.push_back(label->text());
  }
  for (const auto& subview : view->subviews()) labelTexts(subview, out);
}

// Children before their parent, later siblings (on top) before earlier ones.
void collect(const std::shared_ptr<View>& view, std::vector<Touchable>& out) {
  if (!shows(*view)) return;
  if (auto control = std::dynamic_pointer_cast<Control>(view)) {
    // A control takes the touches of its own subviews.
    if (!reached(*control)) return;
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
    out.push_back(std::move(t));
    return;
  }
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collect(*it, out);
  if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
    for (const auto& cell : table->visibleCells()) {
      const auto path = table->indexPathForCell(*cell);
      if (!path || !shows(*cell) || !reached(*cell)) continue;
      Touchable t;
      t.kind = Touchable::Kind::TableRow;
      t.table = table;
      t.row = *path;
      t.text = cell->textLabel() ? cell->textLabel()->text() : "";
      labelTexts(cell, t.alsoShows);
      out.push_back(std::move(t));
    }
  } else if (auto toolbar = std::dynamic_pointer_cast<Toolbar>(view); toolbar && reached(*toolbar)) {
    for (const auto& item : toolbar->items()) {
      if (!item) continue;
      Touchable t;
      t.kind = Touchable::Kind::ToolbarItem;
      t.item = item;
      t.text = item->title();
      if (!item->accessibilityLabel().empty()) t.alsoShows.push_back(item->accessibilityLabel());
      out.push_back(std::move(t));
    }
  }
}

// Labels that are not part of a control name the control a touch on them reaches (a menu row
// drawn as a label under an untitled button).
void nameControlsByTheLabelsOverThem(const std::shared_ptr<View>& view, std::vector<Touchable>& found) {
  if (!shows(*view) || std::dynamic_pointer_cast<Control>(view)) return;
  if (auto label = std::dynamic_pointer_cast<Label>(view); label && !label->text().empty()) {
    const auto reachedView = viewReachedByTouchAt(screenPointOf(*label, centreOf(*label)));
    for (View* v = reachedView.get(); v; v = v->superviewPointer()) {
      auto it = std::find_if(found.begin(), found.end(), [&](const Touchable& t) {
        return t.kind == Touchable::Kind::Control && t.control.get() == v;
      });
      if (it == found.end()) continue;
      if (!it->shows(label->text())) it->alsoShows.push_back(label->text());
      break;
    }
  }
  for (const auto& subview : view->subviews()) nameControlsByTheLabelsOverThem(subview, found);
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
  out.push_back(std::move(t));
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
    if (!control->accessibilityLabel().empty()) t.alsoShows.push_back(control->accessibilityLabel());
    labelTexts(control, t.alsoShows);
    out.push_back(std::move(t));
    return;
  }
  for (const auto& subview : view->subviews()) collectPanelControls(panel, subview, out);
}

int tagOf(const Touchable& t) {
  switch (t.kind) {
    case Touchable::Kind::AlertButton: {
      const auto button = t.panel->buttonAtIndex(t.buttonIndex);
      return button ? button->tag() : 0;
    }
    case Touchable::Kind::Control:
    case Touchable::Kind::Field:
      return t.control->tag();
    case Touchable::Kind::View:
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

}  // namespace

std::vector<Touchable> touchablesOnScreen() {
  std::vector<Touchable> out;
  if (auto panel = std::dynamic_pointer_cast<ButtonPanel>(modalPanelOnTop())) {
    for (int i = 0; i < panel->numberOfButtons(); ++i) {
      Touchable t;
      t.kind = Touchable::Kind::AlertButton;
      t.panel = panel;
      t.buttonIndex = i;
      t.text = panel->buttonTitleAtIndex(i);
      out.push_back(std::move(t));
    }
    collectPanelControls(*panel, panel, out);
    return out;
  }
  if (!touchesReachTheApplication()) return out;
  const auto windows = windowsFromTheTop();
  for (const auto& window : windows) collect(window, out);
  for (const auto& window : windows) nameControlsByTheLabelsOverThem(window, out);
  return out;
}

std::vector<Touchable> touchablesShowing(std::string_view text) {
  auto all = touchablesOnScreen();
  std::erase_if(all, [&](const Touchable& t) { return !t.shows(text); });
  // What shows the text as its title comes before what only shows it somewhere inside.
  std::stable_partition(all.begin(), all.end(), [&](const Touchable& t) { return t.text == text; });
  return all;
}

std::vector<Touchable> touchablesTagged(int tag) {
  auto all = touchablesOnScreen();
  std::erase_if(all, [&](const Touchable& t) { return tagOf(t) != tag; });
  if (!all.empty() || modalPanelOnTop() || !touchesReachTheApplication()) return all;
  for (const auto& window : windowsFromTheTop()) collectTagged(window, tag, all);
  return all;
}

std::vector<std::shared_ptr<TableView>> tablesOnScreen() {
  std::vector<std::shared_ptr<TableView>> tables;
  for (const auto& t : touchablesOnScreen()) {
    if (t.kind == Touchable::Kind::TableRow && (tables.empty() || tables.back() != t.table)) {
      tables.push_back(t.table);
    }
  }
  return tables;
}

bool Touchable::shows(std::string_view shown) const {
  return text == shown || std::find(alsoShows.begin(), alsoShows.end(), shown) != alsoShows.end();
}

bool Touchable::tap() const {
  switch (kind) {
    case Kind::AlertButton:
      return panel->pressButtonAtIndex(buttonIndex);
    case Kind::Control:
    case Kind::Field:
      return control->tap();
    case Kind::View:
      return tapAtScreenPoint(screenPointOf(*view, centreOf(*view))).touchedView != nullptr;
    case Kind::ToolbarItem:
      return item->press();
    case Kind::TableRow:
      return table->tapRowAtIndexPath(row);
  }
  return false;
}

std::string Touchable::description() const {
  switch (kind) {
    case Kind::AlertButton:
      return fmt::format("alert button {} \"{}\"", buttonIndex, text);
    case Kind::Control:
      if (!text.empty()) return fmt::format("button \"{}\"", text);
      if (!alsoShows.empty()) return fmt::format("control \"{}\" (tag {})", alsoShows.front(), control->tag());
      return fmt::format("control (tag {})", control->tag());
    case Kind::Field:
      return fmt::format("field \"{}\"", text);
    case Kind::View:
      return fmt::format("view (tag {})", view->tag());
    case Kind::ToolbarItem:
      return fmt::format("toolbar item \"{}\"", text);
    case Kind::TableRow:
      return fmt::format("row {}.{} \"{}\"", row.section, row.row,
                         text.empty() && !alsoShows.empty() ? alsoShows.front() : text);
  }
  return {};
}

}  // namespace ui
