#pragma once
// The view tree as indented text, for tests, logs and the device shell. One line per view, two more
// blanks of indent per level:
//   <type> {{x, y}, {w, h}} [hidden] [alpha=..] [tag=..] [what the view shows: text="..", title="..", ...]
// (alpha is what shows: during a fade, the value the fade has reached).
// Hidden views are listed (marked "hidden") with their subviews.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

std::string describe(const View& view);
std::string describe(const std::shared_ptr<View>& view);
// Every window of the application, key window marked, in order.
std::string describeWindows();

// A text a view draws itself (a custom-drawn label, a hand-made segmented control's titles): what
// a person reads there although no label holds it.
struct DrawnText {
  std::shared_ptr<View> view;
  std::string text;
  Rect rect;  // where it is drawn, in the view's coordinates
};
// The texts drawn by views on show in `view` (windows: every visible window, front-most first),
// later siblings before earlier ones. Labels, fields and controls are left out: describe prints
// their texts already.
std::vector<DrawnText> drawnTexts(const std::shared_ptr<View>& view);
std::vector<DrawnText> drawnTextsOnShow();

}  // namespace ui
