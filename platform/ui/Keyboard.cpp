#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Device.h"

namespace ui {

namespace {

ns::Value rectValue(const Rect& r) { return ns::Value::array({r.x(), r.y(), r.width(), r.height()}); }

void post(std::string_view name, const Rect& begin, const Rect& end) {
  ns::Value info = ns::Value::object();
  info[std::string(UIKeyboardFrameBeginUserInfoKey)] = rectValue(begin);
  info[std::string(UIKeyboardFrameEndUserInfoKey)] = rectValue(end);
  info[std::string(UIKeyboardAnimationDurationUserInfoKey)] = 0.25;
  ns::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

}  // namespace

Keyboard& Keyboard::shared() {
  static ns::SingletonHolder<Keyboard> holder;
  return holder.get();
}

Rect Keyboard::frame() const {
  const Rect screen = Screen::mainScreen()->bounds();
  const double height = Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad ? 264 : 216;
  return Rect(0, screen.height() - height, screen.width(), height);
}

void Keyboard::show() {
  if (visible_) return;
  visible_ = true;
  const Rect end = frame();
  const Rect begin = end.offsetBy(0, end.height());
  post(UIKeyboardWillShowNotification, begin, end);
  post(UIKeyboardDidShowNotification, begin, end);
}

void Keyboard::hide() {
  if (!visible_) return;
  visible_ = false;
  const Rect begin = frame();
  const Rect end = begin.offsetBy(0, begin.height());
  post(UIKeyboardWillHideNotification, begin, end);
  post(UIKeyboardDidHideNotification, begin, end);
}

}  // namespace ui
