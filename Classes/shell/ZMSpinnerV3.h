#pragma once
// The full-view loading overlay: black at alpha 0.8 over a screen's whole view, with a 16-frame
// spinner (1.6 s a turn) beside or above a message. It fades in (0.3 s) when started and out when
// stopped; stopping only makes it transparent unless dismissWhenStopped is set.
//
// Layout (W x H the overlay, sW x sH the spinner, lW x lH the message label):
// - sW + 50 + lW > W: stacked, the spinner centred at (W/2, H/2 - lH/2 - 5), the label below it at
//   (W/2, spinner y + (sH + lH)/2 + 10);
// - otherwise side by side, 10 points apart, centred as a group: the spinner at ((W - lW - 10)/2, H/2),
//   the label at (spinner x + sW/2 + lW/2 + 10, H/2).

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace zarn {

class ZMSpinnerV3 : public ui::View {
public:
  static constexpr double kFadeDuration = 0.3;
  static constexpr int kFrameCount = 16;

  explicit ZMSpinnerV3(ui::Rect frame);
  static std::shared_ptr<ZMSpinnerV3> create(ui::Rect frame) { return std::make_shared<ZMSpinnerV3>(frame); }

  std::shared_ptr<ui::ImageView> spinner() const { return spinner_; }
  void setSpinner(std::shared_ptr<ui::ImageView> spinner) { spinner_ = std::move(spinner); }
  std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_; }
  void setMessageLabel(std::shared_ptr<ui::Label> label) { messageLabel_ = std::move(label); }
  const std::optional<std::string>& message() const { return message_; }
  // The label takes the text and the size it needs within the overlay's size (zero without text).
  void setMessage(std::optional<std::string> message);
  bool dismissWhenStopped() const { return dismissWhenStopped_; }
  void setDismissWhenStopped(bool dismiss) { dismissWhenStopped_ = dismiss; }

  void startSpinning();
  void stopSpinning();
  void fadeIn(bool animated);
  // After the fade (also an interrupted one) the overlay leaves its superview when dismissWhenStopped.
  void fadeOut(bool animated);

  void layoutSubviews() override;

private:
  void dismissIfAsked();
  std::shared_ptr<ui::ImageView> spinner_;
  std::shared_ptr<ui::Label> messageLabel_;
  std::optional<std::string> message_;
  bool dismissWhenStopped_ = false;
};

}  // namespace zarn
