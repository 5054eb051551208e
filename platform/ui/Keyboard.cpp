/*
 * Stands in for the on-screen keyboard. Its frame follows the device idiom and the status bar
 * orientation. show and hide post will and did notifications that carry begin and end frames, and
 * uncoveredPartOf uses the same frame to trim an area. The typing helpers drive a TextField one
 * key at a time and report what it refused.
 */
#include "platform/ui/Keyboard.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/TextBoundaries.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

ns::Value rectValue(const Rect& r) { return ns::Value::array({r.x(), r.y(), r.width(), r.height()}); }

void postKeyboardNotification(std::string_view name, const Rect& begin, const Rect& end) {
  ns::Value info = ns::Value::object();
  info[std::string(UIKeyboardFrameBeginUserInfoKey)] = rectValue(begin);
  info[std::string(UIKeyboardFrameEndUserInfoKey)] = rectValue(end);
  // Every notification carries both frames and a fixed 0.25 second duration.
  info[std::string(UIKeyboardAnimationDurationUserInfoKey)] = 0.25;
  ns::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

}  // namespace

Keyboard& Keyboard::shared() {
  static ns::SingletonHolder<Keyboard> holder;
  return holder.get();
}

Rect Keyboard::frame() const {
  // On a phone in portrait with 320 by 480 bounds this gives (0, 264, 320, 216). A pad is 264 high
  // in portrait and 352 wide in landscape; a phone is 162 wide in landscape.
  const Rect screen = Screen::mainScreen()->bounds();
  const bool pad = Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
  const double w = screen.width(), h = screen.height();
  // The keyboard rises from the interface's bottom edge, wherever that lies on the screen.
  switch (Application::sharedApplication().statusBarOrientation()) {
    case InterfaceOrientation::Portrait:
      return Rect(0, h - (pad ? 264 : 216), w, pad ? 264 : 216);
    case InterfaceOrientation::PortraitUpsideDown:
      return Rect(0, 0, w, pad ? 264 : 216);
    case InterfaceOrientation::LandscapeRight:
      return Rect(0, 0, pad ? 352 : 162, h);
    case InterfaceOrientation::LandscapeLeft:
      return Rect(w - (pad ? 352 : 162), 0, pad ? 352 : 162, h);
  }
  // Reached only for an orientation value outside the four cases.
  return Rect();
}

// The frame moved off the screen past the interface's bottom edge.
static Rect offScreen(const Rect& frame) {
  switch (Application::sharedApplication().statusBarOrientation()) {
    case InterfaceOrientation::Portrait:
      // Portrait example: (0, 264, 320, 216) becomes (0, 480, 320, 216), just below the screen.
      return frame.offsetBy(0, frame.height());
    case InterfaceOrientation::PortraitUpsideDown:
      return frame.offsetBy(0, -frame.height());
    case InterfaceOrientation::LandscapeRight:
      return frame.offsetBy(-frame.width(), 0);
    case InterfaceOrientation::LandscapeLeft:
      return frame.offsetBy(frame.width(), 0);
  }
  return frame;
}

void Keyboard::show() {
  // Repeated calls post nothing; will and did are posted back to back with the same frames.
  if (visible_) return;
  visible_ = true;
  const Rect end = frame();
  const Rect begin = offScreen(end);
  postKeyboardNotification(UIKeyboardWillShowNotification, begin, end);
  postKeyboardNotification(UIKeyboardDidShowNotification, begin, end);
}

void Keyboard::hide() {
  // Mirrors show: the frames run from on screen to off screen.
  if (!visible_) return;
  visible_ = false;
  const Rect begin = frame();
  const Rect end = offScreen(begin);
  postKeyboardNotification(UIKeyboardWillHideNotification, begin, end);
  postKeyboardNotification(UIKeyboardDidHideNotification, begin, end);
}

Rect Keyboard::uncoveredPartOf(const View& view, const Rect& area) const {
  // A hidden keyboard, or a view in no window, leaves the whole area uncovered.
  if (!visible_ || !view.windowPointer()) return area;
  // In the view's coordinates the keyboard lies along the interface's bottom edge.
  const Rect cover = view.convertRectFromView(frame(), nullptr);
  if (cover.minY() >= area.maxY() || cover.maxY() <= area.minY() || cover.maxX() <= area.minX() ||
      cover.minX() >= area.maxX()) {
    return area;
  }
  // Keeps the part above the keyboard's top. An area (0, 0, 320, 460) with the keyboard's top at
  // 264 becomes (0, 0, 320, 264); an area that starts below that top becomes zero high.
  const double height = std::max(0.0, cover.minY() - area.minY());
  return Rect(area.minX(), area.minY(), area.width(), height);
}

std::vector<std::string> Keyboard::type(TextField& field, const std::string& characters) {
  // Keeps the field alive while its keys are typed, even if a callback drops its other owners.
  auto keep = field.weak_from_this().lock();
  std::vector<std::string> refused;
  // One key per character a person sees (an emoji with its skin tone is one key).
  const auto starts = ns::characterStarts(characters);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // Each key runs from its character's start to the next start, and the last key runs to the
    // string's end.
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : characters.size();
    std::string key = characters.substr(starts[i], end - starts[i]);
    // Refused keys are returned in order, while accepted ones stay typed.
    if (!field.typeText(key)) refused.push_back(std::move(key));
  }
  return refused;
}

// Pasted text reaches the field as one piece, accepted or refused whole.
bool Keyboard::paste(TextField& field, const std::string& text) { return field.typeText(text); }

bool Keyboard::backspace(TextField& field) { return field.deleteBackward(); }

bool Keyboard::clear(TextField& field) {
  // With no clear button on show, a person holds the delete key down until the field is empty.
  const auto mode = field.clearButtonMode();
  if (mode == TextFieldViewMode::Always || mode == TextFieldViewMode::WhileEditing) return field.clear();
  bool deleted = false;
  while (!field.text().empty() && field.deleteBackward()) deleted = true;
  // An already empty field answers false.
  return deleted && field.text().empty();
}

namespace {

std::string returnKeyName(ReturnKeyType type) {
  switch (type) {
    case ReturnKeyType::Default:
      return "Return";
    case ReturnKeyType::Go:
      return "Go";
    case ReturnKeyType::Google:
    // The search-like return keys all show the label Search.
    case ReturnKeyType::Yahoo:
    case ReturnKeyType::Search:
      return "Search";
    case ReturnKeyType::Join:
      return "Join";
    case ReturnKeyType::Next:
      return "Next";
    case ReturnKeyType::Route:
      return "Route";
    case ReturnKeyType::Send:
      return "Send";
    case ReturnKeyType::Done:
      return "Done";
    case ReturnKeyType::EmergencyCall:
      return "Emergency Call";
  }
  return "Return";
}

}  // namespace

std::string Keyboard::pressReturn(TextField& field) {
  auto keep = field.weak_from_this().lock();
  // A search bar's field shows the search key, which the bar hands to its delegate.
  if (auto bar = std::dynamic_pointer_cast<SearchBar>(field.superview()); bar && bar->searchField().get() == &field) {
    bar->pressSearchButton();
    return "Search";
  }
  field.pressReturn();
  return returnKeyName(field.returnKeyType());
}

}  // namespace ui
