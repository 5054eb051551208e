#pragma once
// The big upper-case headings of the sign-in screens, made one way: a label of the heavy 30 pt
// typeface, pink for a first line and cyan for a second, its lines drawn 10 points closer than
// their natural height, at x 20 and as wide as its text within the view's width less 40. It starts
// invisible: the screens fade their titles in, and the error titles appear with the error.

#include <memory>
#include <string_view>

#include "platform/ui/Geometry.h"

class LabelWithLineSpacing;

namespace ui {
class View;
}

namespace zarn::signin {

enum class TitleColour { First, Second };

// How tall the frame is for a text of n lines: `Tight` takes the 10 points the closer lines save
// per line after the first off the text's natural height; `Loose` adds them instead (the second
// lines of the forgot-password and reset-confirmation screens, which leave that room below).
enum class TitleFrame { Tight, Loose };

inline constexpr ui::Float kTitleLineSpacing = -10;
// The first title line's top, and how far a second line overlaps the first.
inline constexpr ui::Float kFirstTitleTop = 30;
inline constexpr ui::Float kTitleOverlap = 12;

// Adds the title line for `text` (upper-cased here) to `container` with its top at `y`, laid out
// for a view `viewWidth` wide.
std::shared_ptr<LabelWithLineSpacing> addTitleLine(ui::View& container, std::string_view text, TitleColour colour,
                                                   ui::Float viewWidth, ui::Float y,
                                                   TitleFrame frame = TitleFrame::Tight);

// Fades a screen's two title lines in: the first over 1 s at once, the second over 1 s after 0.2 s.
void fadeInTitleLines(const std::shared_ptr<ui::View>& first, const std::shared_ptr<ui::View>& second);

}  // namespace zarn::signin
