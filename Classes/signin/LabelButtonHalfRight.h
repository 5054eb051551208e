#pragma once
// A line of plain text followed by a tappable text ("Don't have an account?" "Sign up"): the label
// on the left, sized to its text within `maxWidth` x `maxHeight`, the button 1 point after it,
// taking the rest of the width. The button's touch area reaches 20 points beyond its title on
// every side while its title stays where the text ends. The setters write straight into the label
// and the button, and lay the line out again.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class LabelButtonHalfRight : public ui::View {
public:
  using TapBlock = std::function<void(ui::Button& sender)>;

  explicit LabelButtonHalfRight(ui::Rect frame = {});
  static std::shared_ptr<LabelButtonHalfRight> create(ui::Rect frame = {}) {
    return std::make_shared<LabelButtonHalfRight>(frame);
  }

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  ui::Float maxWidth() const { return maxWidth_; }
  void setMaxWidth(ui::Float width);
  ui::Float maxHeight() const { return maxHeight_; }
  void setMaxHeight(ui::Float height);
  void setOnButtonTapped(TapBlock block) { onButtonTapped_ = std::move(block); }

  void setLabelText(std::string text);
  void setButtonText(std::string text);
  void setLabelTextColor(const ui::Color& color);
  void setButtonTextColor(const ui::Color& color);
  void setFont(const ui::Font& font);

  // Places the label and the button and takes the line's size (keeping its origin).
  void reload();
  void layoutSubviews() override;
  // The button's action: the block, when one is set, with the button.
  void onButtonTapped(ui::Button& sender);

private:
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::Button> button_;
  ui::Float maxWidth_ = 0;
  ui::Float maxHeight_ = 0;
  TapBlock onButtonTapped_;
};
