#pragma once
// The portrait-only navigation controller: the root of the window and of every navigation stack the
// shell presents. It never turns, whatever its content asks.

#include <memory>

#include "platform/ui/NavigationController.h"

namespace zarn {

class RootNavigationController : public ui::NavigationController {
public:
  using ui::NavigationController::NavigationController;
  static std::shared_ptr<RootNavigationController> create(std::shared_ptr<ui::ViewController> root) {
    return std::make_shared<RootNavigationController>(std::move(root));
  }

  bool shouldAutorotate() override { return false; }
  unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMaskPortrait; }
};

}  // namespace zarn
