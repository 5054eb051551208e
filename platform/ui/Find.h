#pragma once
// What a person can touch on screen, found by the text it shows or by its tag, for the device shell
// and tests that act as a person: the buttons of the alert or action sheet that is up (nothing else
// while one is up), else, from the front-most window down, the controls a touch at their centre
// reaches (a button by its title, a text field by its placeholder, an untitled control by the text
// of a label a touch reaches it through, any control by its tag; navigation bar items show as
// buttons), toolbar items by title or tag, and the rows of tables on show by any text their cell
// shows or by its tag. By tag, any other view on show is found too (a tap lands where its centre
// shows). Hidden, transparent, covered or out-of-window things are not found.
//
//   for (auto& t : ui::touchablesShowing("Next")) { t.tap(); break; }

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/TableView.h"

namespace ui {

class BarButtonItem;
class ButtonPanel;
class Control;
class View;

struct Touchable {
  enum class Kind { AlertButton, Control, Field, ToolbarItem, TableRow, View };
  Kind kind = Kind::Control;
  std::string text;                    // its title ("" for an untitled control)
  std::vector<std::string> alsoShows;  // further texts it is found by (a row's labels, ...)
  std::shared_ptr<ButtonPanel> panel;
  int buttonIndex = -1;
  std::shared_ptr<Control> control;
  std::shared_ptr<BarButtonItem> item;
  std::shared_ptr<TableView> table;
  IndexPath row;
  std::shared_ptr<View> view;  // Kind::View

  // Whether it shows `text` (its title or one of its other texts).
  bool shows(std::string_view text) const;

  // A person's tap on it; answers whether it reached it.
  bool tap() const;
  // One line: the kind and the text ("button \"Next\"", "row 0.2 \"Videos\"", ...).
  std::string description() const;
};

// Front-most first.
std::vector<Touchable> touchablesShowing(std::string_view text);
std::vector<Touchable> touchablesTagged(int tag);
// Every touchable thing on screen, front-most first.
std::vector<Touchable> touchablesOnScreen();
// The tables on show, front-most first (a row tap goes to the first).
std::vector<std::shared_ptr<TableView>> tablesOnScreen();

}  // namespace ui
