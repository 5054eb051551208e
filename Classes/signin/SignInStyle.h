#pragma once
// The one look of every sign-in screen: its colours and typefaces.

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace zarn::signin {

// How far every control of the flow stays from the view's sides.
inline constexpr ui::Float kSideMargin = 20;

// The page behind every screen and its scroll view.
inline ui::Color pageGrey() { return ui::Color::rgb255(235, 235, 235); }
// First title lines, the first error title, the inline error's text and the errored field's border.
inline ui::Color pink() { return ui::Color::rgb255(249, 0, 148); }
// Second title lines, the second error title, the tappable half of a text-and-link line.
inline ui::Color cyan() { return ui::Color::rgb255(3, 207, 235); }
// Plain small texts: the text half of a text-and-link line, the login form's heading and its "or".
inline ui::Color textGrey() { return ui::Color::rgb255(153, 153, 153); }
// The resting border of every form field.
inline ui::Color borderGrey() { return ui::Color::rgb255(215, 215, 215); }

// Titles (30), buttons (16) and small texts (12).
inline ui::Font heavyFont(ui::Float size) { return ui::Font::fontWithName("ProximaNovaA-Black", size); }
// What the person types.
inline ui::Font fieldFont() { return ui::Font::fontWithName("ProximaNovaA-Light", 18); }

}  // namespace zarn::signin
