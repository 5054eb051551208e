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

#include <string_view>

#include "platform/ui/Geometry.h"

namespace ui {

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

private:
  bool visible_ = false;
};

}  // namespace ui
