/*
 * Renders a view tree as indented text and collects the texts views draw themselves. describeInto
 * writes one line per view (indent, type name, frame, then whatever describeProperties adds) and
 * recurses into every subview, hidden or not. collectDrawnTexts instead prunes hidden or nearly
 * transparent subtrees and visits subviews last to first before the view itself. It takes text
 * primitives only from views that are neither labels nor controls.
 */
#include "platform/ui/Describe.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

void describeInto(const View& view, int depth, std::string& out) {
  // Two blanks per level: depth 3 gets six.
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

namespace {

void collectDrawnTexts(const std::shared_ptr<View>& view, std::vector<DrawnText>& out) {
  // Alpha below 0.01 counts as unseen, so the whole subtree is skipped.
  if (view->isHidden() || view->alpha() < 0.01) return;
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collectDrawnTexts(*it, out);
  // Labels and controls return only after their subviews are visited, so texts drawn inside them
  // still count.
  if (dynamic_cast<const Label*>(view.get()) || dynamic_cast<const Control*>(view.get())) return;
  for (const auto& primitive : view->recordedDrawing().primitives()) {
    if (primitive.kind != DrawingPrimitive::Kind::Text || primitive.text.empty()) continue;
    out.push_back({view, primitive.text, primitive.rect});
  }
}

}  // namespace

std::vector<DrawnText> drawnTexts(const std::shared_ptr<View>& view) {
  std::vector<DrawnText> out;
  if (view) collectDrawnTexts(view, out);
  return out;
}

std::vector<DrawnText> drawnTextsOnShow() {
  std::vector<DrawnText> out;
  for (const auto& window : windowsFromTheTop()) collectDrawnTexts(window, out);
  return out;
}

}  // namespace ui
