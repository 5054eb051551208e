#pragma once
// The cover a screen lays over itself while an episode's playlist or video loads: the screen's
// size in black at alpha 0.4, with a 150 x 80 dark box in its middle (tag 12345) holding a large
// white spinner and the "Loading..." line. Made on first use and reused; hide() takes it away.

#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/View.h"

class EpisodeLoadingOverlay {
public:
  static constexpr int kBoxTag = 12345;
  static constexpr ui::Size kBoxSize{150, 80};

  // Covers `view`, the cover's top edge at `top` (in the view's coordinates).
  void show(ui::View& view, double top = 0);
  void hide();
  bool isShown() const { return cover_ && cover_->superview(); }
  std::shared_ptr<ui::View> cover() const { return cover_; }
  std::shared_ptr<ui::ActivityIndicatorView> spinner() const { return spinner_; }

private:
  void build(const ui::View& view);
  std::shared_ptr<ui::View> cover_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
