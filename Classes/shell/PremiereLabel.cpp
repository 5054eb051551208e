/*
 * Draws a red strip that slides in from the left of its frame, holds, then slides back. The
 * constructor starts it at zero width, with a right-aligned title clipped inside. transitionIn
 * animates the frame out to the original width and schedules transitionOut on a one-shot timer.
 */
#include "Classes/shell/PremiereLabel.h"

namespace zarn {

PremiereLabel::PremiereLabel(ui::Rect frame, std::string title, std::weak_ptr<ui::View> insideView)
    : ui::View(frame), parentView_(std::move(insideView)), originalFrame_(frame), titleLabel_(ui::Label::create()) {
  setBackgroundColor(ui::Color::redColor());
  setAlpha(0.9);
  setClipsToBounds(true);
  // With a zero bounds width and clipping on, nothing shows until the strip slides in. The title
  // label keeps the full width minus 15, so its right-aligned text appears only as the strip nears
  // its full width.
  setBounds(ui::Rect(0, 0, 0, frame.height()));

  titleLabel_->setFrame(ui::Rect(0, 0, frame.width() - 15, frame.height()));
  titleLabel_->setFont(ui::Font::boldSystemFontOfSize(24));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Right);
  titleLabel_->setText(std::move(title));
  addSubview(titleLabel_);
}

void PremiereLabel::animateLabel() { transitionIn(); }

void PremiereLabel::transitionIn() {
  const double y = frame().y();
  const double height = frame().height();
  setFrame(ui::Rect(0, y, 0, height));
  ui::View::animateWithDuration(kSlideInDuration, 0, ui::AnimationOptionCurveEaseOut,
                                [&] { setFrame(ui::Rect(0, y, originalFrame_.width(), height)); });
  transitionOutTimer_ = ns::Timer::scheduledTimer(kStayUntil, false, [this](ns::Timer&) { transitionOut(); });
}

void PremiereLabel::transitionOut() {
  const ui::Rect current = frame();
  ui::View::animateWithDuration(kSlideOutDuration, [&] { setFrame(ui::Rect(0, current.y(), 0, current.height())); });
}

}  // namespace zarn
