#pragma once
// The landscape-only controller the TV panel presents for full screen: a black view that the
// panel moves the picture into. The status bar is hidden while it is on screen and shown again
// once it has gone. Each time it has appeared (presented, or shown again when what it presented
// has gone) it runs its did-appear block, through which the panel learns that a composer over
// full screen has closed.

#include <functional>
#include <memory>

#include "platform/ui/ViewController.h"

class ZarnRotationHelperViewController : public ui::ViewController {
public:
  static std::shared_ptr<ZarnRotationHelperViewController> create() {
    return std::make_shared<ZarnRotationHelperViewController>();
  }

  void setDidAppearBlock(std::function<void()> block) { didAppear_ = std::move(block); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
  unsigned supportedInterfaceOrientations() override;
  // Landscape right unless the device is held on a landscape side: the side the panel's full
  // screen button gives the status bar, so that the turned views and the interface agree (a
  // popover or sheet over full screen lies the right way up).
  ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

private:
  std::function<void()> didAppear_;
};
