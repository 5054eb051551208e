#pragma once
// The on-screen keyboard, as far as the screens can tell: whether it is up, and where. It comes up
// when a text field becomes first responder and goes down when the last one resigns, posting the
// platform's notifications (both "will" and "did" at once; no animation is modelled):
// "UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification", "UIKeyboardWillHideNotification",
// "UIKeyboardDidHideNotification", with userInfo {"UIKeyboardFrameBeginUserInfoKey": [x, y, w, h],
// "UIKeyboardFrameEndUserInfoKey": [x, y, w, h], "UIKeyboardAnimationDurationUserInfoKey": 0.25}
// in screen coordinates. The keyboard is 216 points high on a phone and 264 on a tablet in
// portrait, 162 and 352 in landscape, along the interface's bottom edge (in landscape a side of the
// screen: the left one for LandscapeRight, the right one for LandscapeLeft).
//
// Its keys act on the text field being edited, as a person's presses do: type presses one key per
// character a person sees (a grapheme cluster, platform/foundation/TextBoundaries.h), each a
// replacement of its own that the field's per-key check (its delegate's should-change-characters)
// may refuse; paste hands the whole text over in one replacement, as the edit menu's Paste does;
// backspace deletes the last such character, clear empties the field (its clear button when it
// shows one, else the delete key held down), and the return key runs the field's should-return
// delegate (the search key of a search bar's field tells the bar's delegate that the search button
// was pressed).

#include <string_view>

#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class TextField;
class View;

inline constexpr std::string_view UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr std::string_view UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr std::string_view UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr std::string_view UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr std::string_view UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr std::string_view UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr std::string_view UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

class Keyboard {
public:
  static Keyboard& shared();
  bool isVisible() const { return visible_; }
  // The keyboard's frame on the main screen when up, for the status bar's orientation.
  Rect frame() const;
  void show();
  void hide();
  // The part of `area` (in `view`'s coordinates) a person still sees while the keyboard is up: the
  // keyboard rises from the interface's bottom edge, so what lies below its top edge, in whatever
  // orientation, is cut off. The whole area while the keyboard is down.
  Rect uncoveredPartOf(const View& view, const Rect& area) const;

  // The keys, for `field` (each needs it to be editing). type answers the keys the field refused
  // (each character as typed), the others whether the text changed.
  std::vector<std::string> type(TextField& field, const std::string& characters);
  bool paste(TextField& field, const std::string& text);
  bool backspace(TextField& field);
  bool clear(TextField& field);
  // Presses the return key and answers its name as the key shows it ("Return", "Next", "Search"...).
  std::string pressReturn(TextField& field);

private:
  bool visible_ = false;
};

}  // namespace ui
