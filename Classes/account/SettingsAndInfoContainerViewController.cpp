/*
 * Builds the info and settings container and swaps its two child screens. loadView makes the
 * segmented title control, adds both children as child controllers and shows only the settings
 * view. segmentChanged moves views and drives the children's appearance calls by hand.
 * viewWillAppear registers for the left-menu notifications, which switch touch handling, and
 * viewDidDisappear drops the observer tokens.
 */
#include "Classes/account/SettingsAndInfoContainerViewController.h"

#include "Classes/account/InfoViewController.h"
#include "Classes/account/ZarnSettingViewController.h"
#include "Classes/shell/ShellNotifications.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

// The fitted size of a two-item bar-style control.
const ui::Rect kSegmentedControlFrame{0, 0, 160, 30};
// This image replaces the navigation bar's background each time the container appears.
constexpr const char* kNavigationBarImage = "Nav_Bar_3_0.png";

void showStatusBar() { ui::Application::sharedApplication().setStatusBarHidden(false, true); }

}  // namespace

void SettingsAndInfoContainerViewController::loadView() {
  ui::ViewController::loadView();
  const std::weak_ptr<SettingsAndInfoContainerViewController> weak =
      std::static_pointer_cast<SettingsAndInfoContainerViewController>(shared_from_this());

  segmentedControl_ =
      ui::SegmentedControl::create({ns::localizedString("info_seg_info"), ns::localizedString("info_seg_settings")});
  segmentedControl_->setFrame(kSegmentedControlFrame);
  segmentedControl_->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
  segmentedControl_->setTintColor(ui::Color::darkGrayColor());
  segmentedControl_->addTarget(this, ns::bindWeak(weak, &SettingsAndInfoContainerViewController::segmentChanged),
                               ui::ControlEventValueChanged);
  navigationItem()->setTitleView(segmentedControl_);

  auto info = InfoViewController::create();
  auto settings = ZarnSettingViewController::create();
  // Reading settings->view() builds the settings view now. The info view is built only when
  // segmentChanged first adds it.
  settings->view()->setFrame(ui::Screen::mainScreen()->bounds());

  addChildViewController(info);
  info->didMoveToParentViewController(this);
  addChildViewController(settings);
  settings->didMoveToParentViewController(this);
  // The order must match the segment indices: 0 is info, 1 is settings.
  viewControllers_ = {info, settings};
  currentViewController_ = settings;
  view()->addSubview(settings->view());

  // currentViewController_ already holds settings, so if this selection triggers segmentChanged,
  // it stops at the equality check.
  segmentedControl_->setSelectedSegmentIndex(kSettingsSegment);
}

void SettingsAndInfoContainerViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (const auto nav = navigationController()) {
    nav->navigationBar()->setBackgroundImage(ui::Image::imageNamed(kNavigationBarImage), ui::BarMetrics::Default);
  }
  auto& center = ns::NotificationCenter::defaultCenter();
  menuClosedObserver_ =
      center.addObserver(kLeftMenuClosedNotification, [this](const ns::Notification& n) { leftMenuClosed(n); });
  menuOpenedObserver_ =
      center.addObserver(kLeftMenuExpendedNotification, [this](const ns::Notification& n) { leftMenuOpened(n); });
  showStatusBar();
}

void SettingsAndInfoContainerViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  menuClosedObserver_.reset();
  menuOpenedObserver_.reset();
}

void SettingsAndInfoContainerViewController::segmentChanged(ui::SegmentedControl& sender) {
  const int index = sender.selectedSegmentIndex();
  // A negative or too-large index leaves the current child on screen.
  if (index < 0 || index >= static_cast<int>(viewControllers_.size())) return;
  const auto next = viewControllers_[static_cast<std::size_t>(index)];
  const auto previous = currentViewController_;
  if (next == previous) return;

  // The appearance calls come in a set order: the next child begins appearing, the views swap, the
  // previous child begins and ends disappearing, then the next child ends appearing.
  next->beginAppearanceTransition(true, false);
  if (previous) previous->view()->removeFromSuperview();
  view()->addSubview(next->view());
  if (previous) {
    previous->beginAppearanceTransition(false, false);
    previous->endAppearanceTransition();
  }
  next->endAppearanceTransition();
  currentViewController_ = next;
  // The status bar is shown again after every switch, as it is in viewWillAppear.
  showStatusBar();
}

void SettingsAndInfoContainerViewController::leftMenuOpened(const ns::Notification&) {
  // While the menu is open the whole container, both children included, ignores touches.
  view()->setUserInteractionEnabled(false);
}

void SettingsAndInfoContainerViewController::leftMenuClosed(const ns::Notification&) {
  view()->setUserInteractionEnabled(true);
}
