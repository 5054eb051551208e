#pragma once
// Every frame helper of the tree, in one place: the frame and centre accessors on every view (the
// platform view's "ZarnHelper" category), the frame changes of its "Extras" category, which are the
// same operations under their other names, and the view's frame on screen as each category
// computes it.

#include "platform/ui/Geometry.h"

namespace ui {
class View;
}  // namespace ui

namespace zarn {

ui::Float left(const ui::View& view);
void setLeft(ui::View& view, ui::Float x);
ui::Float top(const ui::View& view);
void setTop(ui::View& view, ui::Float y);
ui::Float right(const ui::View& view);   // the frame's x plus its width
ui::Float bottom(const ui::View& view);  // the frame's y plus its height
// Moves the view so that its right (bottom) edge sits at the value, keeping its size.
void setRight(ui::View& view, ui::Float right);
void setBottom(ui::View& view, ui::Float bottom);
ui::Float centerX(const ui::View& view);
void setCenterX(ui::View& view, ui::Float x);
ui::Float centerY(const ui::View& view);
void setCenterY(ui::View& view, ui::Float y);
ui::Float width(const ui::View& view);
void setWidth(ui::View& view, ui::Float width);
ui::Float height(const ui::View& view);
void setHeight(ui::View& view, ui::Float height);
ui::Point origin(const ui::View& view);
void setOrigin(ui::View& view, ui::Point origin);
ui::Size size(const ui::View& view);
void setSize(ui::View& view, ui::Size size);

// The frame with one value replaced: setWidth, setHeight, setLeft and setTop.
void changeWidth(ui::View& view, ui::Float width);
void changeHeight(ui::View& view, ui::Float height);
void changeX(ui::View& view, ui::Float x);
void changeY(ui::View& view, ui::Float y);

// On screen, by the two categories' rules (both walk up the superview chain):
// The sum of left (top) of the view and of every superview up the chain, windows included.
ui::Float ttScreenX(const ui::View& view);
ui::Float ttScreenY(const ui::View& view);
// The same, less the content offset of every scroll view in the chain (the view itself included).
ui::Float screenViewX(const ui::View& view);
ui::Float screenViewY(const ui::View& view);
ui::Rect screenFrame(const ui::View& view);
// The frame moved by the origin of every superview below the first window, less the content
// offset of every such superview that is a scroll view (not the view's own).
ui::Rect frameInScreen(const ui::View& view);

}  // namespace zarn
