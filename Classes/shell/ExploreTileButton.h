#pragma once
// A picture tile button: the image fills the tile, the title sits on a dark strip (black at alpha
// 0.5, 25 points high) along the bottom edge.

#include <memory>

#include "platform/ui/Button.h"

namespace zarn {

class ExploreTileButton : public ui::Button {
public:
  using ui::Button::Button;
  static std::shared_ptr<ExploreTileButton> create(ui::Rect frame = {}) {
    return std::make_shared<ExploreTileButton>(frame);
  }

  std::shared_ptr<ui::View> titleBackground() const { return titleBackground_; }
  void setTitleBackground(std::shared_ptr<ui::View> view) { titleBackground_ = std::move(view); }
  void layoutSubviews() override;

private:
  std::shared_ptr<ui::View> titleBackground_;
};

}  // namespace zarn
