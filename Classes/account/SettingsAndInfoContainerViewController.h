#pragma once
// The screen behind the last menu entry (8): the info page and the settings screen as two child
// screens, switched by a two-segment control ("info_seg_info", "info_seg_settings") that is the
// navigation item's title view. It opens on Settings (segment 1). Both children are made once,
// when the container's view is built, and live as long as it: switching keeps each one's state,
// and the info page builds its view only at the first switch to it.
//
// While it is on screen (from viewWillAppear to viewDidDisappear) it follows the left menu: with
// the menu open its view takes no touches, once it closes they work again.

#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ValueControls.h"
#include "platform/ui/ViewController.h"

class SettingsAndInfoContainerViewController : public ui::ViewController {
public:
  static constexpr int kInfoSegment = 0;
  static constexpr int kSettingsSegment = 1;

  static std::shared_ptr<SettingsAndInfoContainerViewController> create() {
    return std::make_shared<SettingsAndInfoContainerViewController>();
  }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // The control's value change: shows the child of the selected segment.
  void segmentChanged(ui::SegmentedControl& sender);
  void leftMenuOpened(const ns::Notification& notification);
  void leftMenuClosed(const ns::Notification& notification);

  // [info, settings]: the segment index is the child's index.
  const std::vector<std::shared_ptr<ui::ViewController>>& viewControllers() const { return viewControllers_; }
  std::shared_ptr<ui::ViewController> currentViewController() const { return currentViewController_; }
  std::shared_ptr<ui::SegmentedControl> segmentedControl() const { return segmentedControl_; }

private:
  std::vector<std::shared_ptr<ui::ViewController>> viewControllers_;
  std::shared_ptr<ui::ViewController> currentViewController_;
  std::shared_ptr<ui::SegmentedControl> segmentedControl_;
  ns::ObserverToken menuClosedObserver_;
  ns::ObserverToken menuOpenedObserver_;
};
