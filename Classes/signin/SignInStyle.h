#pragma once
// The one look of every sign-in screen: its colours, typefaces, form measures and title timings.

#include "platform/foundation/TimeTypes.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace zarn::signin {

// How far every control of the flow stays from the view's sides.
inline constexpr ui::Float kSideMargin = 20;
// Every form field's height, and the gap between one row of the form and the next.
inline constexpr ui::Float kFieldHeight = 60;
inline constexpr ui::Float kGap = 10;
// The re-layout after an error pulls some controls this much closer to the one above them, and
// sets the second title this far into the first's bottom edge.
inline constexpr ui::Float kTightening = 7;
inline constexpr ui::Float kRelaidSecondTitleOverlap = 5;

// The titles fade out before a re-layout and back in after it; where a screen staggers them, the
// second title follows the first by this delay.
inline constexpr ns::TimeInterval kTitlesOut = 0.1;
inline constexpr ns::TimeInterval kTitlesBack = 0.2;
inline constexpr ns::TimeInterval kSecondTitleDelay = 0.3;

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
