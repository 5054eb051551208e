#include "platform/ui/Find.h"

#include <fmt/format.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableViewCell.h"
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
      out.push_back(std::move(t));
    }
  } else if (auto toolbar = std::dynamic_pointer_cast<Toolbar>(view); toolbar && reached(*toolbar)) {
    for (const auto& item : toolbar->items()) {
      if (!item) continue;
      Touchable t;
      t.kind = Touchable::Kind::ToolbarItem;
      t.item = item;
      t.text = item->title();
      out.push_back(std::move(t));
    }
  }
}

int tagOf(const Touchable& t) {
  switch (t.kind) {
    case Touchable::Kind::AlertButton: {
      const auto button = t.panel->buttonAtIndex(t.buttonIndex);
      return button ? button->tag() : 0;
    }
    case Touchable::Kind::Control:
      return t.control->tag();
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
    return out;
  }
  if (!touchesReachTheApplication()) return out;
  for (const auto& window : windowsFromTheTop()) collect(window, out);
  return out;
}

std::vector<Touchable> touchablesShowing(std::string_view text) {
  auto all = touchablesOnScreen();
  std::erase_if(all, [&](const Touchable& t) { return t.text != text; });
  return all;
}

std::vector<Touchable> touchablesTagged(int tag) {
  auto all = touchablesOnScreen();
  std::erase_if(all, [&](const Touchable& t) { return tagOf(t) != tag; });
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

bool Touchable::tap() const {
  switch (kind) {
    case Kind::AlertButton:
      return panel->pressButtonAtIndex(buttonIndex);
    case Kind::Control:
      return control->tap();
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
      return text.empty() ? fmt::format("control (tag {})", control->tag()) : fmt::format("button \"{}\"", text);
    case Kind::ToolbarItem:
      return fmt::format("toolbar item \"{}\"", text);
    case Kind::TableRow:
      return fmt::format("row {}.{} \"{}\"", row.section, row.row, text);
  }
  return {};
}

}  // namespace ui
