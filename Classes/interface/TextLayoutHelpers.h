#pragma once
// Text laid out by the application itself: greedy line breaking, shrinking a font until a text
// fits, and a text image. Widths come from the interface kit's text metrics.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {
class Image;
}

namespace zarn {

// The text split at every single space and packed greedily into lines at most `maxWidth` wide
// (measured on one line with `font`). A finished line keeps the space that ended it. A word wider
// than the width alone is cut: shorter than 11 characters, to the longest head that fits, followed
// by "-", with the tail on a line of its own; otherwise after 10 characters, followed by "-", with
// the rest on a line of its own (which may still be too wide). An empty text gives one empty line.
// Characters are counted in UTF-16 units and never split.
std::vector<std::string> breakIntoLinesWithMaxWidth(std::string_view text, ui::Float maxWidth, const ui::Font& font);

// The font, made 1 point smaller at a time (never below 10 points), until the text's longest word
// fits the width on one line and then the whole text, wrapped at the width, fits the height.
ui::Font adjustedFont(std::string_view text, const ui::Font& font, ui::Size size);

// An image of the text in the fitted font, sized as the text measures within `size`. Nothing is
// drawn: the image carries the size only.
std::shared_ptr<ui::Image> imageRepresentationWithFont(std::string_view text, const ui::Font& font,
                                                       const ui::Color& color, ui::Size size);

}  // namespace zarn
