#pragma once
// The tutorial's page indicator: the platform's dots, with the active and inactive dot images
// ("tutorial_blue_dot.png", "tutorial_gray_dot.png") loaded at creation for drawing of its own,
// which it leaves to the platform (updateDots does nothing).

#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"

class ZarnPageControl : public ui::PageControl {
public:
  explicit ZarnPageControl(ui::Rect frame = {});
  static std::shared_ptr<ZarnPageControl> create(ui::Rect frame = {}) {
    return std::make_shared<ZarnPageControl>(frame);
  }

  std::shared_ptr<ui::Image> activeImage() const { return activeImage_; }
  std::shared_ptr<ui::Image> inactiveImage() const { return inactiveImage_; }
  // The platform's, then updateDots.
  void setCurrentPage(int page);
  void updateDots() {}

private:
  std::shared_ptr<ui::Image> activeImage_;
  std::shared_ptr<ui::Image> inactiveImage_;
};
