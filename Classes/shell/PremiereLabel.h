#pragma once
// The sliding premiere or live badge of the player's controls: a red strip (alpha 0.9) with its
// title aligned right. It slides out from the left edge of its holder to its full width (1.5 s,
// ease-out), stays, and 6.5 s after it began slides back (0.7 s).

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace zarn {

class PremiereLabel : public ui::View {
public:
  static constexpr double kSlideInDuration = 1.5;
  static constexpr double kStayUntil = 6.5;
  static constexpr double kSlideOutDuration = 0.7;

  PremiereLabel(ui::Rect frame, std::string title, std::weak_ptr<ui::View> insideView);
  static std::shared_ptr<PremiereLabel> create(ui::Rect frame, std::string title, std::weak_ptr<ui::View> insideView) {
    return std::make_shared<PremiereLabel>(frame, std::move(title), std::move(insideView));
  }

  void animateLabel();
  void transitionIn();
  void transitionOut();

  std::shared_ptr<ui::View> parentView() const { return parentView_.lock(); }
  ui::Rect originalFrame() const { return originalFrame_; }
  std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }

private:
  std::weak_ptr<ui::View> parentView_;
  ui::Rect originalFrame_;
  std::shared_ptr<ui::Label> titleLabel_;
  ns::TimerHandle transitionOutTimer_;
};

}  // namespace zarn
