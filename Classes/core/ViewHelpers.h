#pragma once
// Label and view geometry used by the screens: the label's text size, padding a label's text so
// that it shows from its first (or last) line, frame edges and single-value frame changes.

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

ui::Float bottom(const ui::View& view);  // the frame's y plus its height
ui::Float right(const ui::View& view);   // the frame's x plus its width
void changeWidth(ui::View& view, ui::Float width);
void changeHeight(ui::View& view, ui::Float height);
void changeX(ui::View& view, ui::Float x);
void changeY(ui::View& view, ui::Float y);

// The frame moved by the origin of every superview below the first window, less the content
// offset of every such superview that is a scroll view.
ui::Rect frameInScreen(const ui::View& view);

// An empty image of the view's frame size at the main screen's scale.
std::shared_ptr<ui::Image> renderToImage(const ui::View& view);
// Nothing: the view is never captured.
std::shared_ptr<ui::Image> getAsImage(const ui::View& view);

}  // namespace zarn
