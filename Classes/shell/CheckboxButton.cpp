/*
 * A button that toggles between a checkbox image and a checked-box image, with the localized
 * "checkbox_title" label beside it. The highlighted image always shows the opposite state, so
 * pressing previews the state the next toggle will give.
 */
#include "Classes/shell/CheckboxButton.h"

#include "platform/foundation/LocalizedString.h"

namespace zarn {

namespace {
constexpr const char* kUnchecked = "checkbox.png";
constexpr const char* kChecked = "checkbox-checked.png";
}  // namespace

CheckboxButton::CheckboxButton(ui::Rect frame)
    : ui::Button(frame), label_(ui::Label::create(ui::Rect(36, 0, 180, 28))) {
  setBackgroundImage(ui::Image::imageNamed(kUnchecked), ui::ControlStateNormal);
  // Unchecked at start: normal shows the empty box, and highlighted shows the checked one.
  setBackgroundImage(ui::Image::imageNamed(kChecked), ui::ControlStateHighlighted);
  label_->setFont(ui::Font::systemFontOfSize(14));
  label_->setTextColor(ui::Color::blackColor());
  label_->setBackgroundColor(ui::Color::clearColor());
  label_->setTextAlignment(ui::TextAlignment::Left);
  label_->setText(ns::localizedString("checkbox_title"));
  addSubview(label_);
}

// Flips the flag and swaps both images; once checked, normal shows the checked box and highlighted
// shows the empty one.
void CheckboxButton::toggleCheckbox(ui::Control*) {
  isChecked_ = !isChecked_;
  setBackgroundImage(ui::Image::imageNamed(isChecked_ ? kChecked : kUnchecked), ui::ControlStateNormal);
  setBackgroundImage(ui::Image::imageNamed(isChecked_ ? kUnchecked : kChecked), ui::ControlStateHighlighted);
}

}  // namespace zarn
