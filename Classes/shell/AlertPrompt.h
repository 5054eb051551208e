#pragma once
// A self-closing alert with one text field (playlist titles, the debug access code). The field takes
// the keyboard 0.1 s after the prompt is shown; the delegate reads enteredText() when a button is
// chosen.

#include <memory>
#include <string>

#include "Classes/shell/ZarnAlertView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextField.h"

namespace zarn {

class AlertPrompt : public ZarnAlertView {
public:
  AlertPrompt(std::string title, std::string message, std::string placeholder,
              std::weak_ptr<ui::AlertViewDelegate> delegate, std::string cancelButtonTitle, std::string okButtonTitle);
  static std::shared_ptr<AlertPrompt> create(std::string title, std::string message, std::string placeholder,
                                             std::weak_ptr<ui::AlertViewDelegate> delegate,
                                             std::string cancelButtonTitle, std::string okButtonTitle) {
    return std::make_shared<AlertPrompt>(std::move(title), std::move(message), std::move(placeholder),
                                         std::move(delegate), std::move(cancelButtonTitle), std::move(okButtonTitle));
  }

  std::shared_ptr<ui::TextField> textField() const { return textField_; }
  void setTextField(std::shared_ptr<ui::TextField> field) { textField_ = std::move(field); }
  std::string enteredText() const { return textField_ ? textField_->text() : std::string(); }

  void show() override;
  void layoutSubviews() override;

private:
  std::shared_ptr<ui::TextField> textField_;
  ns::TimerHandle focusTimer_;
};

}  // namespace zarn
