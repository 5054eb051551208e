#include "platform/ui/Describe.h"

#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

void describeInto(const View& view, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += view.typeName();
  out += ' ';
  out += toString(view.frame());
  std::vector<std::string> properties;
  view.describeProperties(properties);
  for (const auto& p : properties) {
    out += ' ';
    out += p;
  }
  out += '\n';
  for (const auto& child : view.subviews()) describeInto(*child, depth + 1, out);
}

}  // namespace

std::string describe(const View& view) {
  std::string out;
  describeInto(view, 0, out);
  return out;
}

std::string describe(const std::shared_ptr<View>& view) { return view ? describe(*view) : std::string("(no view)\n"); }

std::string describeWindows() {
  std::string out;
  for (const auto& window : Application::sharedApplication().windows()) out += describe(*window);
  return out;
}

}  // namespace ui
