#pragma once
// The view tree as indented text, for tests, logs and the device shell. One line per view, two more
// blanks of indent per level:
//   <type> {{x, y}, {w, h}} [hidden] [alpha=..] [tag=..] [what the view shows: text="..", title="..", ...]
// Hidden views are listed (marked "hidden") with their subviews.

#include <memory>
#include <string>

namespace ui {

class View;

std::string describe(const View& view);
std::string describe(const std::shared_ptr<View>& view);
// Every window of the application, key window marked, in order.
std::string describeWindows();

}  // namespace ui
