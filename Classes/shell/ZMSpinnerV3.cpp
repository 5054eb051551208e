/*
 * Builds a dark translucent overlay holding an animated spinner and an optional message label, and
 * keeps the two centred as text and size change. The constructor loads the frames, styles the
 * label and leaves the overlay fully transparent. setMessage sizes the label and asks for layout,
 * and layoutSubviews then places both subviews from their current sizes. startSpinning and
 * stopSpinning pair the spinner animation with a fade. fadeOut removes the overlay from its
 * superview only when dismissWhenStopped_ is set.
 */
#include "Classes/shell/ZMSpinnerV3.h"

#include <fmt/format.h>

#include <vector>

#include "platform/foundation/Callbacks.h"
#include "platform/ui/TextMetrics.h"

namespace zarn {

namespace {

// Tries kFrameCount names in order, "spinner_01.png" to "spinner_09.png" and then "spinner_10.png"
// to "spinner_16.png".
std::vector<std::shared_ptr<ui::Image>> spinnerFrames() {
  std::vector<std::shared_ptr<ui::Image>> frames;
  for (int i = 1; i <= ZMSpinnerV3::kFrameCount; ++i) {
    // A frame missing from the bundle is left out: the spinner turns on the frames there are.
    if (auto frame =
            ui::Image::imageNamed(i < 10 ? fmt::format("spinner_0{}.png", i) : fmt::format("spinner_{}.png", i))) {
      frames.push_back(std::move(frame));
    }
  }
  return frames;
}

}  // namespace

ZMSpinnerV3::ZMSpinnerV3(ui::Rect frame)
    : ui::View(frame), spinner_(ui::ImageView::create()), messageLabel_(ui::Label::create()) {
  auto frames = spinnerFrames();
  // The spinner takes the size of the first frame found, or a zero size when no frame loaded, so
  // layout still works without images.
  spinner_->setFrame(ui::Rect(ui::Point{}, frames.empty() ? ui::Size{} : frames.front()->size()));
  spinner_->setAnimationImages(std::move(frames));
  spinner_->setAnimationDuration(1.6);
  addSubview(spinner_);

  messageLabel_->setBackgroundColor(ui::Color::clearColor());
  messageLabel_->setTextColor(ui::Color::whiteColor());
  messageLabel_->setFont(ui::Font::fontWithName("ProximaNovaA-Regular", 20));
  messageLabel_->setNumberOfLines(0);
  addSubview(messageLabel_);

  setBackgroundColor(ui::Color::white(0, 0.8));
  // The overlay starts invisible, and only a fade makes it appear.
  setAlpha(0);
}

void ZMSpinnerV3::setMessage(std::optional<std::string> message) {
  message_ = std::move(message);
  messageLabel_->setText(message_.value_or(""));
  // The label is measured with word wrap inside the overlay's own size, so a long message wraps
  // rather than running past the overlay; no message gives a zero size.
  const ui::Size size =
      message_ ? ui::sizeWithFont(*message_, messageLabel_->font(), frame().size, ui::LineBreakMode::WordWrap)
               : ui::Size{};
  messageLabel_->setBounds(ui::Rect(ui::Point{}, size));
  // layoutSubviews reads the label's new size to choose between the stacked and side-by-side
  // arrangements.
  setNeedsLayout();
}

void ZMSpinnerV3::startSpinning() {
  fadeIn(true);
  spinner_->startAnimating();
}

void ZMSpinnerV3::stopSpinning() {
  // The spinner stops before the fade begins, so it is still while the overlay disappears.
  spinner_->stopAnimating();
  fadeOut(true);
}

void ZMSpinnerV3::fadeIn(bool animated) {
  if (animated) {
    ui::View::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
  } else {
    setAlpha(1);
  }
}

void ZMSpinnerV3::fadeOut(bool animated) {
  if (!animated) {
    setAlpha(0);
    dismissIfAsked();
    return;
  }
  // The completion is bound through a weak pointer rather than through this, because it may run
  // after the fade ends.
  std::weak_ptr<ui::View> weak = weak_from_this();
  ui::View::animateWithDuration(
      kFadeDuration, [this] { setAlpha(0); }, ns::bindWeak(weak, &ZMSpinnerV3::dismissIfAsked));
}

void ZMSpinnerV3::dismissIfAsked() {
  if (dismissWhenStopped_) removeFromSuperview();
}

void ZMSpinnerV3::layoutSubviews() {
  const ui::Size overlay = frame().size;
  const ui::Size spin = spinner_->frame().size;
  const ui::Size label = messageLabel_->frame().size;
  // Example, with a 40x40 spinner and a 200x24 label: at an overlay width of 320, 290 fits, so the
  // spinner centre x is (320-200-10)/2 = 55 and the label centre x is 55+20+100+10 = 185, leaving
  // a 10-point gap. At an overlay of 200x400 they stack: the spinner y is 183 and the label y is
  // 225.
  if (spin.width + 50 + label.width > overlay.width) {
    const double spinnerY = overlay.height / 2 - label.height / 2 - 5;
    spinner_->setCenter({overlay.width / 2, spinnerY});
    messageLabel_->setCenter({overlay.width / 2, spinnerY + (spin.height + label.height) / 2 + 10});
  } else {
    const double spinnerX = (overlay.width - label.width - 10) / 2;
    spinner_->setCenter({spinnerX, overlay.height / 2});
    messageLabel_->setCenter({spinnerX + spin.width / 2 + label.width / 2 + 10, overlay.height / 2});
  }
}

}  // namespace zarn
