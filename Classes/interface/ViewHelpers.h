#pragma once
// Label helpers used by the screens: the label's text size, padding a label's text so that it
// shows from its first (or last) line; and a view's image. The frame helpers are ViewGeometry.h.

#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {
class Image;
class Label;
class View;
}  // namespace ui

namespace zarn {

// The label's text in its font and line-break mode, within its frame width and a height of
// numberOfLines one-line heights of the text.
ui::Size stringSize(const ui::Label& label);

// With L the one-line height of the text and S the height of stringSize, n = (L x lines - S) / L
// (whole lines left empty). alignTop appends n line feeds and then a space, so that the label,
// which centres its text vertically, shows it from the top; alignBottom puts n line feeds in
// front. Each call pads again: call it once per text.
void alignTop(ui::Label& label);
void alignBottom(ui::Label& label);

// An empty image of the view's frame size at the main screen's scale.
std::shared_ptr<ui::Image> renderToImage(const ui::View& view);
// Nothing: the view is never captured.
std::shared_ptr<ui::Image> getAsImage(const ui::View& view);

}  // namespace zarn
