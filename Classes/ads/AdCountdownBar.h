#pragma once
// The translucent bar laid over a player while its ads play: the seconds still to play on the left
// and a learn-more button on the right. An AdBreak holds one, made at its first ad. Main thread only.
//
//   bar_ = std::make_unique<AdCountdownBar>(view.bounds().width(), [weak] { ...learnMore(); });
//   bar_->showOver(*view);                        // at each ad's start
//   if (!bar_->showRemaining(queue.remainingSeconds(), countdownText)) timer.invalidate();

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

class AdCountdownBar {
public:
  static constexpr double kHeight = 25;
  static constexpr double kFadeInDuration = 1.0;

  // A bar `width` wide; with `followsWidth` it keeps its parent's width and the button its right
  // edge when the parent is resized.
  AdCountdownBar(double width, bool followsWidth, std::function<void()> learnMore);

  // Lays the bar at the top of `parent`, the parent's width, in front, and fades it in; a text a
  // finished countdown hid shows again.
  void showOver(ui::View& parent);
  // The text for `remaining` seconds; below zero the text hides and the answer is false.
  bool showRemaining(std::int64_t remaining, const std::function<std::string(std::int64_t)>& textFor);
  void remove();

  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::Label> label() const { return label_; }
  std::shared_ptr<ui::Button> learnMoreButton() const { return learnMoreButton_; }

private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::Button> learnMoreButton_;
};
