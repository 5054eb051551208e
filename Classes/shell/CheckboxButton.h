#pragma once
// A checkbox: "checkbox.png" / "checkbox-checked.png" backgrounds and the localised "checkbox_title"
// beside them. toggleCheckbox flips the state and swaps the pictures; setIsChecked stores the state
// only. Made for interface files, which wire the toggle to the button's tap.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace zarn {

class CheckboxButton : public ui::Button {
public:
  explicit CheckboxButton(ui::Rect frame);
  static std::shared_ptr<CheckboxButton> create(ui::Rect frame) { return std::make_shared<CheckboxButton>(frame); }

  void toggleCheckbox(ui::Control* sender);
  bool isChecked() const { return isChecked_; }
  void setIsChecked(bool checked) { isChecked_ = checked; }
  std::shared_ptr<ui::Label> label() const { return label_; }

private:
  bool isChecked_ = false;
  std::shared_ptr<ui::Label> label_;
};

}  // namespace zarn
