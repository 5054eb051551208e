#include "Classes/shell/AlertPrompt.h"

#include "platform/ui/Label.h"

namespace zarn {

AlertPrompt::AlertPrompt(std::string title, std::string message, std::string placeholder,
                         std::weak_ptr<ui::AlertViewDelegate> delegate, std::string cancelButtonTitle,
                         std::string okButtonTitle)
    : ZarnAlertView(std::move(title), std::move(message), std::move(delegate), std::move(cancelButtonTitle),
                    {std::move(okButtonTitle)}),
      textField_(ui::TextField::create()) {
  textField_->setFont(ui::Font::systemFontOfSize(16));
  textField_->setTextColor(ui::Color::blackColor());
  textField_->setPlaceholder(std::move(placeholder));
  textField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  textField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  textField_->setClearButtonMode(ui::TextFieldViewMode::Always);
  textField_->setKeyboardAppearance(ui::KeyboardAppearance::Alert);
  addSubview(textField_);
}

void AlertPrompt::show() {
  // The timer dies with the prompt; a prompt closed in the meantime leaves the keyboard down.
  focusTimer_ = ns::Timer::scheduledTimer(0.1, false, [this](ns::Timer&) {
    if (isVisible() && textField_) textField_->becomeFirstResponder();
  });
  ZarnAlertView::show();
}

void AlertPrompt::layoutSubviews() {
  // The alert places its labels first; the field then sits 10 points below the title's label.
  ZarnAlertView::layoutSubviews();
  if (!textField_) return;
  for (const auto& subview : subviews()) {
    auto label = std::dynamic_pointer_cast<ui::Label>(subview);
    if (label && label->text() == title()) {
      const ui::Rect frame = label->frame();
      textField_->setFrame(ui::Rect(12, frame.y() + frame.height() + 10, 260, 34));
      break;
    }
  }
}

}  // namespace zarn
