/*
 * Places a knob and a time label on a bar from a time in seconds, draws the buffered range, and
 * turns touches on the bar into times sent to the delegate. setBufferBar stores the buffered range
 * as x positions in points (bufferStartX_, bufferEndX_), and drawRect reads them. touchesMoved and
 * touchesEnded both store newPlaybackTime_, and touchesCancelled reports that stored value.
 * Without a knob, knobWidth is 0, so positions then span the full width.
 */
#include "Classes/player/controls/ScrubView.h"

#include <algorithm>
#include <cmath>

#include "Classes/model/TimeHelpers.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Drawing.h"

ScrubView::ScrubView(ui::Rect frame, std::weak_ptr<ui::View> movieControl, double totalTime)
    : ui::View(frame), controlView_(std::move(movieControl)), totalTime_(totalTime), tickLabel_(ui::Label::create()) {
  setOpaque(false);
  // With a NaN total time no knob is made and the label is never added, though tickLabel_ still
  // exists.
  if (std::isnan(totalTime_)) return;

  knobView_ = ui::ImageView::withImageNamed("playercontrol_scrub_knob.png");
  const ui::Size knob = knobView_->bounds().size;
  // The knob starts at x 0, centred vertically in the bar.
  knobView_->setFrame(ui::Rect(0, (frame.height() - knob.height) / 2, knob.width, knob.height));
  knobView_->setAlpha(0.9);
  addSubview(knobView_);

  // Centres the label over the knob and sets its y to kTickLabelY, above the bar's bounds: with a
  // 20-point knob, x = 0 - (50 - 20) / 2 = -15.
  tickLabel_->setFrame(ui::Rect(knobView_->frame().x() - (kTickLabelWidth - knob.width) / 2, kTickLabelY,
                                kTickLabelWidth, kTickLabelHeight));
  tickLabel_->setFont(ui::Font::systemFontOfSize(12));
  tickLabel_->setTextAlignment(ui::TextAlignment::Center);
  tickLabel_->setTextColor(ui::Color::whiteColor());
  tickLabel_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.9));
  tickLabel_->setText(zarn::formattedTimeFromInterval(0));
  addSubview(tickLabel_);
}

double ScrubView::knobWidth() const { return knobView_ ? knobView_->frame().width() : 0; }

void ScrubView::setCurrentTime(double seconds) {
  if (std::isnan(totalTime_) || totalTime_ == 0 || std::isnan(seconds)) return;
  // Clamping between min(0, total) and max(0, total) keeps the range valid even for a negative
  // total time.
  const double t = std::clamp(seconds, std::min(0.0, totalTime_), std::max(0.0, totalTime_));
  const double width = bounds().width();
  // Scaling by width minus knob puts the knob flush right at the end time: width 300, knob 20,
  // total 100, seconds 50 gives x = ceil(50 * 280 / 100) = 140.
  const double x = std::ceil(t * (width - knobWidth()) / totalTime_);
  // An infinite total with an infinite time gives infinity over infinity, which is NaN, so nothing
  // moves.
  if (std::isnan(x)) return;
  if (knobView_) {
    const ui::Size knob = knobView_->frame().size;
    knobView_->setFrame(ui::Rect(x, bounds().height() / 2 - knob.height / 2, knob.width, knob.height));
  }
  ui::Rect label = tickLabel_->frame();
  // Keeps the label centred over the knob: x 140, knob 20 gives 140 - 15 = 125.
  label.origin.x = x - (kTickLabelWidth - knobWidth()) / 2;
  tickLabel_->setFrame(label);
  tickLabel_->setText(zarn::formattedTimeFromInterval(t));
  setNeedsDisplay();
  // The delegate gets the clamped time, not the requested one.
  if (auto d = delegate()) d->updateTimeLabel(t);
}

void ScrubView::setBufferBar(double start, double end) {
  if (std::isnan(totalTime_) || std::isnan(start) || std::isnan(end) || start == -1.0) return;
  if (totalTime_ == 0) {
    ns::log(ns::LogLevel::Warning, "ScrubView: the total time is 0, a buffered range would divide by zero");
    return;
  }
  const double width = bounds().width();
  // Maps seconds to points on the full width: width 300, total 100, start 10, end 40 gives 30 and
  // 120.
  const double from = std::ceil(width * start / totalTime_);
  const double to = std::ceil(width * end / totalTime_);
  if (!std::isfinite(from) || !std::isfinite(to)) {
    ns::logf(ns::LogLevel::Warning, "ScrubView: the buffered range {} to {} cannot be drawn", from, to);
    return;
  }
  bufferStartX_ = from;
  bufferEndX_ = to;
  setNeedsDisplay();
}

void ScrubView::drawRect(const ui::Rect&) {
  auto* context = ui::currentContext();
  if (!context) return;
  const double c = bounds().height() / 2;
  context->setFillColor(ui::Color::white(0.1));
  // The dark track spans the whole width; it is centred vertically because its top is the middle
  // minus half the bar height.
  context->fillPath(
      ui::BezierPath::roundedRect(ui::Rect(0, c - cornerRadius, bounds().width(), barHeight), cornerRadius));
  // The buffered segment is drawn after the track, so it covers it.
  context->setFillColor(ui::Color::whiteColor());
  context->fillPath(ui::BezierPath::roundedRect(
      ui::Rect(bufferStartX_, c - cornerRadius, bufferEndX_ - bufferStartX_, barHeight), cornerRadius));
}

double ScrubView::timeUnderTouch(const ui::Touch& touch) const {
  const double knob = knobWidth();
  const double width = bounds().width();
  // Subtracting half the knob makes the finger point at the knob's centre; the result is clamped
  // to the knob's travel, 0 to width minus knob.
  const double x = std::clamp(touch.locationInView(this).x - std::ceil(knob / 2), 0.0, std::max(0.0, width - knob));
  // Width 300, knob 20, total 100, touch at x 160 gives x 150 and t = 150 * 100 / 280, about 53.6.
  // When width equals the knob width this is 0 / 0.
  const double t = x * totalTime_ / (width - knob);
  if (!std::isfinite(t)) {
    ns::logf(ns::LogLevel::Warning, "ScrubView: the time under the finger is {}, taken as 0", t);
    return 0;
  }
  return t;
}

void ScrubView::touchesBegan(const ui::Touch&) {
  pressed_ = true;
  // The bar asks for the pause here and never sends resumeTimer itself.
  if (auto d = delegate()) d->pauseTimer();
  tickLabel_->setHidden(false);
  tickLabel_->setAlpha(1);
}

void ScrubView::touchesMoved(const ui::Touch& touch) {
  const double t = timeUnderTouch(touch);
  // Stored so that a cancelled touch can report this step.
  newPlaybackTime_ = t;
  setCurrentTime(t);
  if (auto d = delegate()) d->displayThumbnail(t);
}

void ScrubView::touchesEnded(const ui::Touch& touch) {
  pressed_ = false;
  // The lift reports the time under the lift point itself, not the last step.
  newPlaybackTime_ = timeUnderTouch(touch);
  if (auto d = delegate()) d->setNewPlaybackTime(newPlaybackTime_);
}

void ScrubView::touchesCancelled(const ui::Touch&) {
  pressed_ = false;
  // Reports the last time stored by a step or a lift, which carries over from earlier gestures and
  // is 0 only if none has happened.
  if (auto d = delegate()) d->setNewPlaybackTime(newPlaybackTime_);
}
