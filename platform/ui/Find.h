#pragma once
// The finder: how a person reaches what is on screen, for the device shell and the screen tests
// alike (one place, so a test touches the screen exactly as a person in the shell does).
//
// What can be touched, found by the text it shows or by its tag: the buttons of the alert or action
// sheet that is up (nothing else while one is up), else, from the front-most window down, the
// controls a finger reaches (a button by its title, a text field by its placeholder, a segmented
// control's segments by their titles, an untitled control by the text of a label a touch reaches it
// through, any control by its tag; navigation bar items show as buttons), toolbar items by title or
// tag, the rows of tables on show by any text their cell shows or by its tag, the texts views draw
// themselves (a hand-made segmented control's titles) where they are drawn, any other label's text
// where a view that takes touches over its subviews (a map callout that opens a list) or acts on a
// tap (a tap recognizer) takes a finger put on the text's centre (a callout's own header too, where
// it keeps touches its list would take), and the links of the page a web view shows, by their
// text. A row's label names no control but one of its row's. By tag, any other
// view on show is found too. A finger reaches a thing where some part of it shows: its centre, else
// the first point of a grid over it that a touch reaches (a menu row half under the slid-out
// content). Hidden, transparent, covered, out-of-window things and what lies under the keyboard are
// not in reach.
//
// The person's actions (tapShowing, tapTagged, tapRow) bring a target that lies inside a scroll
// view or table but out of reach (scrolled away, under the keyboard) into reach first, by dragging
// the scroll views around it as a finger would (what lies above the content's start, by a pull
// just past it), and say so in what they answer. A text that no row made yet shows is looked for
// the same way: tapShowing drags each table on show (a popover's included) down, then up, until a
// row showing it comes into reach. A tap that fails puts back the scroll views it moved. A tap that
// a gesture recognizer takes where the finger lands on a control reached that control.
//
//   if (auto done = ui::tapShowing("Next"); !done) fail(done.said);

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TimeTypes.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"

namespace ui {

class BarButtonItem;
class ButtonPanel;
class Control;
class View;

struct Touchable {
  enum class Kind { AlertButton, Control, Field, Segment, ToolbarItem, TableRow, DrawnText, Text, Link, View };
  Kind kind = Kind::Control;
  std::string text;                    // its title ("" for an untitled control)
  std::vector<std::string> alsoShows;  // further texts it is found by (a row's labels, ...)
  std::shared_ptr<ButtonPanel> panel;
  int index = -1;  // the alert button's, the segment's or the web page link's index
  std::shared_ptr<Control> control;
  std::shared_ptr<BarButtonItem> item;
  std::shared_ptr<TableView> table;
  IndexPath row;
  std::shared_ptr<View> view;  // Kind::View, Kind::DrawnText, Kind::Text (the label), Kind::Link (the web view)
  Rect drawnAt;                // Kind::DrawnText: where the text is drawn, in the view's coordinates
  Point at;                    // the screen point where a finger reaches it
  bool inReach = true;         // false: it lies in a scroll view, out of reach for now
  bool onPanel = false;        // a control an alert or sheet holds: the panel takes its touch

  // Whether it shows `text` (its title or one of its other texts).
  bool shows(std::string_view text) const;

  // A person's tap on it, where it shows; answers whether it reached it.
  bool tap() const;
  // One line: the kind and the text ("button \"Next\"", "row 0.2 \"Videos\"", ...), and "(disabled)"
  // after a disabled control or bar item.
  std::string description() const;

private:
  std::string plainDescription() const;
};

// Front-most first; only what is in reach.
std::vector<Touchable> touchablesShowing(std::string_view text);
std::vector<Touchable> touchablesTagged(int tag);
// Every touchable thing in reach, front-most first.
std::vector<Touchable> touchablesOnScreen();
// The controls an alert or sheet holds beside its own buttons (a sheet's grid of icons), in order.
std::vector<Touchable> controlsOnPanel(const std::shared_ptr<ButtonPanel>& panel);
// The tables on show, front-most first (a row tap goes to the first).
std::vector<std::shared_ptr<TableView>> tablesOnScreen();

// What a person's action did, in the words the device shell prints ("tapped button \"Next\"",
// preceded by a line for each scroll that brought it into reach), or why it could not be done.
struct Outcome {
  bool done = false;
  std::string said;
  explicit operator bool() const { return done; }
  static Outcome success(std::string said) { return {true, std::move(said)}; }
  static Outcome failure(std::string why) { return {false, std::move(why)}; }
};

// Which of several things that show one text a tap means: the `ordinal`-th (from 1) of those that
// show it alike, in reading order (top to bottom, then left to right), or the one that lies in the
// table row showing `inRow` (any text its cell shows).
struct TapChoice {
  int ordinal = 0;
  std::string inRow;
};

// Taps what shows `text` (or carries `tag`), brought into reach first. Of what shows the text, what
// is in reach comes before what must be scrolled to, what shows it as its title before what shows
// it inside, and a switch in a row before the row. When several rank alike, the tap says so (and
// how to choose each) rather than taking one, unless `choice` says which.
Outcome tapShowing(std::string_view text, const TapChoice& choice = {});
Outcome tapTagged(int tag);
// A finger's tap at a point of the screen, hit-tested as on the device; the keyboard, when up,
// takes what falls on it.
Outcome tapScreenPoint(Point screenPoint);
// Taps a row of the front-most table, scrolled into reach first.
Outcome tapRow(int section, int row);
// A finger put down at `from`, moved to `to` in even steps over `seconds` and lifted; time passes
// between the steps through `letTimePass`.
Outcome dragOnScreen(Point from, Point to, double seconds, const std::function<void(ns::Duration)>& letTimePass);
// Two fingers centred on a point spread to `scale` of their first distance over a third of a second.
Outcome pinchOnScreen(Point centre, double scale);
// Turns the picker on show to the row titled `choice`, or the date picker on show to a date
// ("YYYY-MM-DD"), a time ("HH:MM") or both ("YYYY-MM-DD HH:MM").
Outcome pick(std::string_view choice);

// The keys of the keyboard, for the field being edited: typing (one key per character, each
// through the field's per-key check; the keys it refused are said), Return (the field's return
// key, or the search key of a search bar), the clear button and backspace. A paste hands the
// whole text to the field in one replacement.
Outcome typeKeys(std::string_view text);
Outcome pasteText(std::string_view text);
Outcome pressReturnKey();
Outcome clearField();
Outcome pressBackspace(int times);

}  // namespace ui
