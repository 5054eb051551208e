#pragma once
// A one-line marquee: the text, a gap and the text again in an inner label that slides left at
// `scrollSpeed` points per second until the second copy stands where the first began, then jumps
// back and rests `pauseInterval` seconds before the next pass. The text colour and font are kept
// for the owner to read; the inner label keeps its own (white, 14-point system font).
//
//   auto ticker = ZMAutoScrollLabel::create({});
//   ticker->setEmptySpaceBetweenIteration(80);  // before any text: the gap is not applied to a shown text
//   ticker->setText("Live Now \"Show\" - About it");
//   ticker->startOver();
//
// Stopping cancels the pending pass and keeps a pass under way from arming the next one. Main
// thread only.

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZMAutoScrollLabel : public ui::View {
public:
  static constexpr double kDefaultPauseInterval = 3.0;
  static constexpr double kDefaultScrollSpeed = 80.0;
  // state()
  static constexpr int kStateIdle = 0;
  static constexpr int kStatePassing = 1;

  static std::shared_ptr<ZMAutoScrollLabel> create(ui::Rect frame = {});
  explicit ZMAutoScrollLabel(ui::Rect frame = {});

  const std::string& text() const { return text_; }
  // An equal text changes nothing; another fills the inner label with two copies and sizes it.
  void setText(const std::string& text);
  // The gap between the copies grows by blanks until it is at least `points` wide.
  void setEmptySpaceBetweenIteration(int points);
  int emptySpaceBetweenIteration() const { return emptySpaceBetweenIteration_; }
  const std::string& paddingText() const { return paddingText_; }
  double pauseInterval() const { return pauseInterval_; }
  void setPauseInterval(double seconds) { pauseInterval_ = seconds; }
  double scrollSpeed() const { return scrollSpeed_; }
  void setScrollSpeed(double pointsPerSecond) { scrollSpeed_ = pointsPerSecond; }
  const ui::Color& textColor() const { return textColor_; }
  void setTextColor(const ui::Color& color) { textColor_ = color; }
  const ui::Font& textFont() const { return textFont_; }
  void setTextFont(const ui::Font& font) { textFont_ = font; }

  std::shared_ptr<ui::Label> label() const { return label_; }
  double singleTextWidth() const { return singleTextWidth_; }
  int state() const { return state_; }
  // Whether the next pass waits for its pause.
  bool isPassPending() const { return pendingScroll_.isValid(); }

  // Unless a pass runs, puts the text back at the start and arms the next pass after the pause.
  void startAnimation();
  // Cancels the pending pass; a pass under way ends unseen and arms nothing.
  void stopAnimation();
  void startOver();
  // One pass (armed by startAnimation).
  void scroll();

  void layoutSubviews() override;

private:
  void placeLabelAtStart();

  std::string text_;
  std::shared_ptr<ui::Label> label_;
  std::string paddingText_ = " ";
  int emptySpaceBetweenIteration_ = 0;
  double pauseInterval_ = kDefaultPauseInterval;
  double scrollSpeed_ = kDefaultScrollSpeed;
  ui::Color textColor_ = ui::Color::whiteColor();
  ui::Font textFont_ = ui::Font::systemFontOfSize(14);
  double singleTextWidth_ = 0;
  int state_ = kStateIdle;
  // Moves on at every stop: a pass that began under another generation arms nothing.
  unsigned generation_ = 0;
  ns::TimerHandle pendingScroll_;
};
