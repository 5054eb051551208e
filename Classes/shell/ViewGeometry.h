#pragma once
// Frame and centre accessors on every view (the platform view's "ZarnHelper" category). The frame's
// right and bottom edges are read with zarn::right and zarn::bottom of the core view helpers, one
// definition for both families of helpers.

#include "Classes/core/ViewHelpers.h"
#include "platform/ui/Geometry.h"

namespace ui {
class View;
}  // namespace ui

namespace zarn {

ui::Float left(const ui::View& view);
void setLeft(ui::View& view, ui::Float x);
ui::Float top(const ui::View& view);
void setTop(ui::View& view, ui::Float y);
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

// The sum of left (top) of the view and of every superview up the chain.
ui::Float ttScreenX(const ui::View& view);
ui::Float ttScreenY(const ui::View& view);
// The same, less the content offset of every scroll view in the chain (the view itself included).
ui::Float screenViewX(const ui::View& view);
ui::Float screenViewY(const ui::View& view);
ui::Rect screenFrame(const ui::View& view);

}  // namespace zarn
