#pragma once
// The root container of the interface: one content controller (the navigation controller of a
// top-level screen) over the left menu. Opening the menu slides the content right by the menu width
// (240 points on a tablet, 160 on a phone) and uncovers the menu below it; closing slides it back.
// A person opens and closes it with the home button of the content's navigation bar, by panning the
// content sideways, or (to close) by tapping the uncovered strip of content. A right panel works
// the same way mirrored; the application never sets one.
//
// States: closed (no panel showing, tap off, content at x = 0); open (menu view inserted below the
// content, content at x = W, tap on once the opening ends); right panel open (mirrored). The open
// and close animations take 0.3 s and leave touches on; "kLeftMenuExpendedNotification" is posted
// as the menu starts to open, "kLeftMenuClosedNotification" right after the closing starts.
//
// Panning: the content follows the finger up to the open position, then creeps 0.45 points per
// update to at most 20 points beyond it (never to 1.25 x W). A release ends in one of the states
// through a key-frame "position" animation of the content's layer, during which the container
// ignores touches:
// - faster than 800 pt/s it overshoots the target by 10 points and settles back; it lasts
//   span / speed + 0.3 s (span = content width - overlay width, W when the content fills the
//   container);
// - at 800 pt/s or slower it slides straight to the target in 0.3 s x (distance left / span),
//   capped at 0.3 s: a release halfway takes 0.15 s, one already at the target takes no time.
//
// Installing a screen (setRootViewController) docks the TV panel's bar at its bottom 0.1 s later
// while the TV channel is offered and the screen is not Settings and Info; choosing a screen with
// the menu open first moves the content to x = W for 0.1 s while the application ignores touches.
// A panel open by then (a link to the channel came meanwhile) stays open, playing, in its own
// window, and docks into the screen installed last when it docks.
//
// The container shows the content without owning it for good (the display controller's cache owns
// the screens); it forwards its own appearance and rotation to the content, which is not one of its
// child controllers. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Classes/application/menu/LeftMenuTableViewControllerUserSelectionDelegate.h"
#include "Classes/application/menu/ZARightSliderDisplayController.h"
#include "Classes/shell/TVBarHost.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"

class ZALeftMenuWithRightSliderViewController;
class ZarnTVPullUpViewController;

class ZALeftMenuWithRightSliderViewControllerDelegate {
public:
  virtual ~ZALeftMenuWithRightSliderViewControllerDelegate() = default;
  // The panel controller about to be uncovered.
  virtual void menuControllerWillShowViewController(ZALeftMenuWithRightSliderViewController& menu,
                                                    ui::ViewController& controller) {}
};

class ZALeftMenuWithRightSliderViewController : public ui::ViewController,
                                                public ui::GestureRecognizerDelegate,
                                                public ZARightSliderDisplayControllerDelegate,
                                                public LeftMenuTableViewControllerUserSelectionDelegate,
                                                public TVBarHost {
public:
  static constexpr double kSlideDuration = 0.3;
  static constexpr double kBounceSpeed = 800;  // pt/s: a faster release overshoots
  static constexpr double kBounceDistance = 10;
  static constexpr double kCreepStep = 0.45;
  static constexpr double kCreepLimit = 20;
  static constexpr double kPanSpeedLimit = 2000;  // pt/s: a faster flick does not start a pan
  static constexpr double kSwapDuration = 0.1;
  static constexpr double kTVDockDelay = 0.1;
  static constexpr double kRightPanelPushDuration = 0.25;

  // Makes the right bar-button item (image, style, target identity, action).
  using BarButtonItemMaker = std::function<std::shared_ptr<ui::BarButtonItem>(
      std::shared_ptr<ui::Image>, ui::BarButtonItemStyle, const void*, ui::BarButtonItem::Action)>;

  // Empties the web-image cache's memory.
  ZALeftMenuWithRightSliderViewController();
  ~ZALeftMenuWithRightSliderViewController() override;
  static std::shared_ptr<ZALeftMenuWithRightSliderViewController> create();
  // Offered: the content field set without installing it (viewDidLoad installs it).
  static std::shared_ptr<ZALeftMenuWithRightSliderViewController> createWithRootViewController(
      std::shared_ptr<ui::ViewController> root);

  // The slide duration of a release at kBounceSpeed or slower (see above).
  static double slideDuration(double distanceLeft, double span);
  // 240 points on a tablet, 160 on a phone.
  static double menuWidth();
  // The container's width less the menu width.
  double overlayWidth();

  // Setup.
  void setLeftViewController(std::shared_ptr<ui::ViewController> controller);
  void setRightViewController(std::shared_ptr<ui::ViewController> controller);
  std::shared_ptr<ui::ViewController> leftViewController() const { return left_; }
  std::shared_ptr<ui::ViewController> rightViewController() const { return right_; }
  std::shared_ptr<ui::ViewController> rootViewController() const { return root_; }
  void setDelegate(std::weak_ptr<ZALeftMenuWithRightSliderViewControllerDelegate> delegate);
  std::weak_ptr<ZALeftMenuWithRightSliderViewControllerDelegate> delegate() const { return delegate_; }
  void setBarButtonItemClass(BarButtonItemMaker maker) { barButtonItemClass_ = std::move(maker); }
  std::shared_ptr<ui::TapGestureRecognizer> tap() const { return tap_; }
  std::shared_ptr<ui::PanGestureRecognizer> pan() const { return pan_; }
  unsigned previousIndex() const { return previousIndex_; }
  void setPreviousIndex(unsigned index) { previousIndex_ = index; }
  bool isShowingLeftView() const { return flags_.showingLeftView; }
  bool isShowingRightView() const { return flags_.showingRightView; }

  // Opening and closing.
  void showLeftController(bool animated);
  void showRootController(bool animated);
  void showRightController(bool animated);
  // The home button: closes the open menu (a collapse report) or opens it (an expansion report).
  void homeButtonTapped();
  // The right bar button.
  void showRight();
  void showShadow(bool on);
  // Puts the home button (and the right button) into the content's navigation bar.
  void resetNavButtons();
  // Onto the content's navigation stack; logged and dropped when the content is not a navigation
  // controller.
  void pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated);
  // Notification handlers.
  void showOrHideTheLeftMenuTableViewByPanningTheRootView();
  void enableMasterLevelPanGesture();
  void disableMasterLevelPanGesture();
  // A video ended: the navigator pushes its post-video screen onto the content (a notification
  // without a video is ignored).
  void showPostVideoView(const ns::Notification& notification);
  // Presents the debug screen in a navigation controller, flipping.
  void flipToDebugScreen();

  // Choosing a top-level screen. Indices outside 0..8 are ignored (previousIndex unchanged).
  // The menu's report: the entry on show only closes the menu.
  void fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(unsigned index) override;
  // The same without the comparison (start-up installs entry 0 through it).
  void fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(unsigned index);
  std::shared_ptr<ZARightSliderDisplayController> myRightSliderDisplayController();
  void corroborateTheUserSelectedRowInTheLeftMenuTableViewController(
      const std::shared_ptr<ui::ViewController>& controller, unsigned index) override;
  // Stops the first scroll view found under `view` (depth first) where it is.
  void performRecursiveTaskOnTheRootsChildrenView(ui::View& view);
  void setRootController(std::shared_ptr<ui::ViewController> controller, bool animated);
  // Installs the content controller (see the header's comment on the TV panel).
  void setRootViewController(std::shared_ptr<ui::ViewController> controller);
  // Installs the content on show again (the TV bar appears once the country is known).
  void onZarnTVBecomeLegit();

  // The TV panel.
  void bringUpZarnTV();
  void hideZarnTVBar(bool animated, std::function<void()> completion) override;
  void showZarnTVBar(bool animated, std::function<void()> completion) override;
  std::shared_ptr<ZarnTVPullUpViewController> zarnTVPullUpViewController() const { return tvPanel_; }
  void setZarnTVPullUpViewController(std::shared_ptr<ZarnTVPullUpViewController> panel) { tvPanel_ = std::move(panel); }

  // The platform's calls.
  void didReceiveMemoryWarning() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
  bool shouldAutorotate() override { return true; }
  unsigned supportedInterfaceOrientations() override;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, ns::TimeInterval duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                 ns::TimeInterval duration) override;

  // Gesture arbitration.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
  bool shouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override {
    return false;
  }
  bool shouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::View& touchedView) override;

private:
  enum class ReleaseTarget { Menu, RightPanel, Content };
  struct MenuFlags {
    bool respondsToWillShowViewController = false;
    bool showingLeftView = false;
    bool showingRightView = false;
    bool canShowRight = false;
    bool canShowLeft = false;
  };

  std::shared_ptr<ZALeftMenuWithRightSliderViewController> self();
  void handlePan(ui::PanGestureRecognizer& recognizer);
  void handleTap();
  void releasePan(ui::Point velocity);
  void panChanged(ui::PanGestureRecognizer& recognizer);
  // Lays the panel's view over the container and puts it below the content.
  void insertLeftView();
  void insertRightView();
  void removeLeftView();
  void removeRightView();
  void tellDelegateWillShow(ui::ViewController& controller);
  // The content's top controller, told about the menu (when it adopts LeftNavHooks).
  void notifyContentOfMenu(bool opening);
  void installTVPanel();
  // The content stack shows a sign-in screen, which keeps the TV bar hidden.
  bool signInScreenOnShow() const;
  void attachNewPan(ui::View& contentView);
  // The navigation controller pushes go to (the content itself), when it is one.
  std::shared_ptr<ui::NavigationController> contentNavigationController() const;
  bool contentIsSettings() const;
  void forwardRotation(const std::function<void(ui::ViewController&)>& step);

  std::shared_ptr<ui::TapGestureRecognizer> tap_;
  std::shared_ptr<ui::PanGestureRecognizer> pan_;
  double panOriginX_ = 0;
  ui::Point panVelocity_;
  int panDirection_ = 0;  // 1: moving right (opening), 0: moving left (closing)
  MenuFlags flags_;
  std::weak_ptr<ZALeftMenuWithRightSliderViewControllerDelegate> delegate_;
  BarButtonItemMaker barButtonItemClass_;
  std::shared_ptr<ui::ViewController> left_;
  std::shared_ptr<ui::ViewController> right_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ZARightSliderDisplayController> myRightSliderDisplayController_;
  std::shared_ptr<ZarnTVPullUpViewController> tvPanel_;
  // The TV panel's docking 0.1 s after the latest installation.
  ns::TimerHandle pendingTVDock_;
  unsigned previousIndex_ = 0;
  // Counts the open and close slides: only the latest one's end changes the state.
  std::uint64_t slideGeneration_ = 0;
  std::vector<ns::ObserverToken> observers_;
};
