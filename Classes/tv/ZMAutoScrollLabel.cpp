/*
 * Runs a marquee in a clipping view around one inner label that holds the text, the padding and
 * the text again. setText sizes the label and measures one copy. startAnimation puts the label
 * back at the left and arms a timer for scroll. scroll slides the label left by one copy plus the
 * gap and, on completion, arms the next pass through startAnimation. state_ marks a pass under
 * way, and generation_, moved on by stopAnimation, lets the completion of an older pass return
 * without arming anything.
 */
#include "Classes/tv/ZMAutoScrollLabel.h"

#include <cmath>

#include "platform/foundation/Callbacks.h"
#include "platform/ui/TextMetrics.h"

namespace {

// A gap of more blanks than this is never asked for; the bound keeps a measurer that would give a
// blank no width from looping for ever.
constexpr int kMaximumPaddingBlanks = 1000;

}  // namespace

std::shared_ptr<ZMAutoScrollLabel> ZMAutoScrollLabel::create(ui::Rect frame) {
  return std::make_shared<ZMAutoScrollLabel>(frame);
}

ZMAutoScrollLabel::ZMAutoScrollLabel(ui::Rect frame) : ui::View(frame) {
  setContentMode(ui::ContentMode::Left);
  setClipsToBounds(true);
  label_ = ui::Label::create(bounds());
  label_->setBackgroundColor(ui::Color::clearColor());
  label_->setTextColor(ui::Color::whiteColor());
  label_->setNumberOfLines(1);
  label_->setFont(ui::Font::systemFontOfSize(14));
  addSubview(label_);
}

void ZMAutoScrollLabel::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  label_->setText(text_ + paddingText_ + text_);
  singleTextWidth_ = ui::textWidth(text_, label_->font());
  const auto whole = ui::sizeWithFont(label_->text(), label_->font());
  label_->setFrame({0, (frame().height() - whole.height) / 2, whole.width, whole.height});
}

void ZMAutoScrollLabel::setEmptySpaceBetweenIteration(int points) {
  if (points == emptySpaceBetweenIteration_) return;
  paddingText_.clear();
  double width = 0;
  // The blanks == 0 case forces at least one blank, even for zero or fewer points. Example: with
  // blanks 4 points wide and points 10, the loop adds three blanks and the width is 12.
  for (int blanks = 0; blanks < kMaximumPaddingBlanks && (blanks == 0 || width < points); ++blanks) {
    paddingText_ += ' ';
    width = ui::textWidth(paddingText_, label_->font());
  }
  // The stored gap is the measured width, truncated, so it can exceed the points asked for.
  emptySpaceBetweenIteration_ = static_cast<int>(width);
}

void ZMAutoScrollLabel::placeLabelAtStart() {
  auto frame = label_->frame();
  label_->setFrame({0, (bounds().height() - frame.height()) / 2, frame.width(), frame.height()});
}

void ZMAutoScrollLabel::startAnimation() {
  if (state_ == kStatePassing) return;
  placeLabelAtStart();
  pendingScroll_ =
      ns::Timer::scheduledTimer(pauseInterval_, false, ns::bindWeak(ns::weakFrom(this), &ZMAutoScrollLabel::scroll));
}

void ZMAutoScrollLabel::scroll() {
  state_ = kStatePassing;
  // Travelling one copy plus the gap brings the second copy to where the first began. Example: a
  // 200-point text, a 12-point gap and speed 80 give 212 points over 2.65 seconds. A speed of zero
  // or less makes the move instant.
  const double travel = singleTextWidth_ + emptySpaceBetweenIteration_;
  const double duration = scrollSpeed_ > 0 ? travel / scrollSpeed_ : 0;
  auto label = label_;
  const double height = label->frame().height();
  const double y = (bounds().height() - height) / 2;
  const double width = label->frame().width();
  auto weak = ns::weakFrom(this);
  const unsigned generation = generation_;
  ui::View::animateWithDuration(
      duration, 0, ui::AnimationOptionCurveLinear,
      [label, travel, y, width, height] {
        label->setFrame({-travel, y, width, height});
      },
      [weak, generation](bool) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        self->label_->setText(self->text_ + self->paddingText_ + self->text_);
        self->state_ = kStateIdle;
        self->startAnimation();
      });
}

void ZMAutoScrollLabel::stopAnimation() {
  state_ = kStateIdle;
  ++generation_;
  pendingScroll_.invalidate();
}

void ZMAutoScrollLabel::startOver() {
  stopAnimation();
  startAnimation();
}

void ZMAutoScrollLabel::layoutSubviews() { placeLabelAtStart(); }
