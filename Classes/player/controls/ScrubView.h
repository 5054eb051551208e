#pragma once
// The scrub bar of the player's controls: a thin dark track with the buffered range in white, a
// knob at the playback position and a small time label riding above it (outside the bar's bounds).
// A finger on the bar drags the knob: each step reports the time under the finger
// (displayThumbnail), lifting reports the chosen time (setNewPlaybackTime), and a cancelled touch
// reports the time of the last step (0 before any). The bar knows nothing of the movie: it is
// handed the total time at creation (NaN: it shows neither knob nor label) and fed positions and
// buffered ranges by its delegate. Main thread only.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ScrubViewDelegate {
public:
  virtual ~ScrubViewDelegate() = default;
  // The finger was lifted (or the touch cancelled) at this time, in seconds.
  virtual void setNewPlaybackTime(double seconds) = 0;
  // The knob now shows this time.
  virtual void updateTimeLabel(double seconds) = 0;
  // A finger came down on the bar.
  virtual void pauseTimer() = 0;
  // The bar never sends it; its delegate uses it for its own refresh.
  virtual void resumeTimer() = 0;
  // A drag step reached this time.
  virtual void displayThumbnail(double seconds) = 0;
};

class ScrubView : public ui::View {
public:
  static constexpr double barHeight = 5;
  static constexpr double cornerRadius = barHeight / 2;
  static constexpr double kTickLabelWidth = 50;
  static constexpr double kTickLabelHeight = 19;
  static constexpr double kTickLabelY = -34;

  // `movieControl` is the overlay that makes the bar; `totalTime` its movie's duration.
  ScrubView(ui::Rect frame, std::weak_ptr<ui::View> movieControl, double totalTime);
  static std::shared_ptr<ScrubView> create(ui::Rect frame, std::weak_ptr<ui::View> movieControl, double totalTime) {
    return std::make_shared<ScrubView>(frame, std::move(movieControl), totalTime);
  }

  void setDelegate(std::weak_ptr<ScrubViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ui::View> controlView() const { return controlView_.lock(); }

  double totalTime() const { return totalTime_; }
  void setTotalTime(double seconds) { totalTime_ = seconds; }
  // Moves the knob and the label to a time (ignored while the total time is NaN or 0).
  void setCurrentTime(double seconds);
  // The buffered range to draw, in seconds (start -1.0: a seek is in progress, nothing changes).
  void setBufferBar(double start, double end);

  std::shared_ptr<ui::Label> tickLabel() const { return tickLabel_; }
  // Null when the bar was made without a total time.
  std::shared_ptr<ui::ImageView> knobView() const { return knobView_; }
  bool isPressed() const { return pressed_; }
  double newPlaybackTime() const { return newPlaybackTime_; }
  double bufferStartX() const { return bufferStartX_; }
  double bufferEndX() const { return bufferEndX_; }

  void drawRect(const ui::Rect& rect) override;
  void touchesBegan(const ui::Touch& touch) override;
  void touchesMoved(const ui::Touch& touch) override;
  void touchesEnded(const ui::Touch& touch) override;
  void touchesCancelled(const ui::Touch& touch) override;

private:
  double knobWidth() const;
  // The time under the finger (NaN or infinite: logged, 0).
  double timeUnderTouch(const ui::Touch& touch) const;
  std::shared_ptr<ScrubViewDelegate> delegate() const { return delegate_.lock(); }

  std::weak_ptr<ui::View> controlView_;
  std::weak_ptr<ScrubViewDelegate> delegate_;
  double totalTime_;
  std::shared_ptr<ui::Label> tickLabel_;
  std::shared_ptr<ui::ImageView> knobView_;
  bool pressed_ = false;
  double newPlaybackTime_ = 0;
  double bufferStartX_ = 0;
  double bufferEndX_ = 0;
};
