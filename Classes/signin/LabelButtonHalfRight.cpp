#include "Classes/signin/LabelButtonHalfRight.h"

#include <algorithm>

#include "platform/ui/TextMetrics.h"

namespace {
constexpr ui::Float kTouchMargin = 20;
}

LabelButtonHalfRight::LabelButtonHalfRight(ui::Rect frame)
    : ui::View(frame), label_(ui::Label::create()), button_(ui::Button::create()) {
  label_->setNumberOfLines(0);
  label_->setTextAlignment(ui::TextAlignment::Left);
  label_->setBackgroundColor(ui::Color::clearColor());
  button_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  button_->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button_->setClipsToBounds(false);
  // The line is reached through the button's superview, so a button kept longer than its line
  // reaches nothing.
  button_->addTarget(
      this,
      [](ui::Control& sender) {
        auto* line = dynamic_cast<LabelButtonHalfRight*>(sender.superviewPointer());
        auto* tapped = dynamic_cast<ui::Button*>(&sender);
        if (line && tapped) line->onButtonTapped(*tapped);
      },
      ui::ControlEventTouchUpInside);
}

void LabelButtonHalfRight::setMaxWidth(ui::Float width) {
  maxWidth_ = width;
  reload();
}

void LabelButtonHalfRight::setMaxHeight(ui::Float height) {
  maxHeight_ = height;
  reload();
}

void LabelButtonHalfRight::setLabelText(std::string text) {
  label_->setText(std::move(text));
  reload();
}

void LabelButtonHalfRight::setButtonText(std::string text) {
  button_->setTitle(std::move(text), ui::ControlStateNormal);
  reload();
}

void LabelButtonHalfRight::setLabelTextColor(const ui::Color& color) { label_->setTextColor(color); }

void LabelButtonHalfRight::setButtonTextColor(const ui::Color& color) {
  button_->setTitleColor(color, ui::ControlStateNormal);
  setNeedsLayout();
}

void LabelButtonHalfRight::setFont(const ui::Font& font) {
  label_->setFont(font);
  button_->titleLabel()->setFont(font);
  reload();
}

void LabelButtonHalfRight::reload() {
  if (!label_->superview()) addSubview(label_);
  const ui::Size labelSize = ui::sizeWithFont(label_->text(), label_->font(), ui::Size(maxWidth_, maxHeight_));
  label_->setFrame(ui::Rect(0, 0, labelSize.width, labelSize.height));

  if (!button_->superview()) addSubview(button_);
  // The title starts 1 point after the text and ends at the line's width; the insets widen the
  // touch area around it, by the margin the screens leave beside the line (so that it ends at the
  // screen's edge, not a point past it).
  button_->setContentEdgeInsets(ui::EdgeInsets{kTouchMargin, kTouchMargin, kTouchMargin, kTouchMargin});
  button_->setFrame(ui::Rect(labelSize.width + 1 - kTouchMargin, 0, maxWidth_ - labelSize.width - 1 + 2 * kTouchMargin,
                             labelSize.height + 2 * kTouchMargin));

  const ui::Float width = std::min(maxWidth_, labelSize.width + button_->frame().width());
  const ui::Float height = std::min(std::max(labelSize.height, button_->frame().height()), maxHeight_);
  label_->setCenter(ui::Point{label_->center().x, height / 2});
  const ui::Rect frame = this->frame();
  if (frame.width() != width || frame.height() != height) setFrame(ui::Rect(frame.x(), frame.y(), width, height));
}

void LabelButtonHalfRight::layoutSubviews() {
  ui::View::layoutSubviews();
  reload();
}

void LabelButtonHalfRight::onButtonTapped(ui::Button& sender) {
  if (onButtonTapped_) onButtonTapped_(sender);
}
