#pragma once
// What the TV control overlay reports to the panel that drives it. Every report has a default that
// does nothing, so a delegate overrides only what it acts on. The overlay holds its delegate weakly
// and drops a report once the delegate is gone.

namespace ui {
class Button;
}

class ZarnTVControlViewDelegate {
public:
  virtual ~ZarnTVControlViewDelegate() = default;
  // The header's share button on a phone (`sender`: that button).
  virtual void onShareButtonTapped(ui::Button& sender) {}
  // The corner button of the small player, or the mini-screen button of the bottom bar.
  virtual void onFullScreenButtonTapped() {}
  virtual void onWatchLaterButtonTapped() {}
  virtual void onExitButtonTapped() {}
  // The bottom bar's pair: the overlay has already swapped which of the two shows.
  virtual void onPauseButtonTapped() {}
  virtual void onPlayButtonTapped() {}
};
