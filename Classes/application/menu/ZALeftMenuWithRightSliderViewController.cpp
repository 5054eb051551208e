/*
 * Runs a container screen whose content controller (root_) can slide right to uncover a left menu,
 * or left to uncover a right panel. Either view is inserted beneath the content at index 0. The
 * showing flags record which side view is in place. Each slide increments slideGeneration_, so
 * only the latest slide's completion acts. Pan and tap recognizers drive the same show methods as
 * the buttons and notifications do. Menu choices go to a lazily made display controller, and
 * setRootController swaps in a new content controller. setRootViewController installs the content,
 * its pan, the TV panel and the bar buttons.
 */
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"

#include <algorithm>
#include <cmath>

#include "Classes/account/SettingsAndInfoContainerViewController.h"
#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/ZarnDebugViewController.h"
#include "Classes/model/Video.h"
#include "Classes/player/PlayerNotifications.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/shell/LeftNavHooks.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/vendor/imagecache/WebImageManager.h"

namespace {

using State = ui::GestureRecognizer::State;

// Default factory held in barButtonItemClass_. It is used only to build the right-hand bar button
// from an image.
std::shared_ptr<ui::BarButtonItem> plainBarButtonItem(std::shared_ptr<ui::Image> image, ui::BarButtonItemStyle style,
                                                      const void* target, ui::BarButtonItem::Action action) {
  return ui::BarButtonItem::withImage(std::move(image), style, target, std::move(action));
}

// Runs `body` with the platform's view animations off when `animated` is false, restoring the
// previous setting after it.
void withAnimations(bool animated, const std::function<void()>& body) {
  const bool previous = ui::View::areAnimationsEnabled();
  if (!animated) ui::View::setAnimationsEnabled(false);
  body();
  ui::View::setAnimationsEnabled(previous);
}

// Moves the view horizontally and keeps its size and vertical position.
void setOriginX(ui::View& view, double x) {
  auto frame = view.frame();
  frame.origin.x = x;
  view.setFrame(frame);
}

}  // namespace

// Creation and setup -------------------------------------------------------------------------------

ZALeftMenuWithRightSliderViewController::ZALeftMenuWithRightSliderViewController()
    : barButtonItemClass_(plainBarButtonItem) {
  // Creating the container empties the web image memory cache. didReceiveMemoryWarning does the
  // same.
  imagecache::WebImageManager::sharedManager().clearMemory();
}

ZALeftMenuWithRightSliderViewController::~ZALeftMenuWithRightSliderViewController() = default;

std::shared_ptr<ZALeftMenuWithRightSliderViewController> ZALeftMenuWithRightSliderViewController::create() {
  return std::make_shared<ZALeftMenuWithRightSliderViewController>();
}

std::shared_ptr<ZALeftMenuWithRightSliderViewController>
ZALeftMenuWithRightSliderViewController::createWithRootViewController(std::shared_ptr<ui::ViewController> root) {
  // The root is only stored here and its view is not installed. viewDidLoad later hands it to
  // setRootViewController. With previousIndex_ at 0, choosing entry 0 first only closes the menu.
  auto container = create();
  container->root_ = std::move(root);
  container->previousIndex_ = 0;
  return container;
}

std::shared_ptr<ZALeftMenuWithRightSliderViewController> ZALeftMenuWithRightSliderViewController::self() {
  // Works only on an instance owned by a shared_ptr, as create makes. Before that,
  // shared_from_this throws bad_weak_ptr.
  return std::static_pointer_cast<ZALeftMenuWithRightSliderViewController>(shared_from_this());
}

// Scales the full slide time by the share of the span still to travel. For example, 120 of a 240
// span gives half of kSlideDuration, and anything past the span caps at the full time. A zero,
// negative or NaN span gives 0.
double ZALeftMenuWithRightSliderViewController::slideDuration(double distanceLeft, double span) {
  if (!(span > 0)) return 0;
  return kSlideDuration * std::clamp(std::abs(distanceLeft) / span, 0.0, 1.0);
}

double ZALeftMenuWithRightSliderViewController::menuWidth() {
  return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad ? 240 : 160;
}

// Part of the container the menu does not cover. For example, a 1024-wide pad container minus 240
// leaves 784.
double ZALeftMenuWithRightSliderViewController::overlayWidth() { return view()->bounds().width() - menuWidth(); }

void ZALeftMenuWithRightSliderViewController::setLeftViewController(std::shared_ptr<ui::ViewController> controller) {
  // A different incoming controller detaches the old child first. canShowLeft then tracks whether
  // a controller is set, and the bar buttons are rebuilt to match.
  if (left_ && left_ != controller) left_->removeFromParentViewController();
  left_ = std::move(controller);
  flags_.canShowLeft = left_ != nullptr;
  resetNavButtons();
  if (left_) {
    addChildViewController(left_);
    left_->didMoveToParentViewController(this);
  }
}

void ZALeftMenuWithRightSliderViewController::setRightViewController(std::shared_ptr<ui::ViewController> controller) {
  // Unlike the left one, the right controller is not made a child controller. It only becomes a
  // view inserted when shown.
  right_ = std::move(controller);
  flags_.canShowRight = right_ != nullptr;
  resetNavButtons();
}

void ZALeftMenuWithRightSliderViewController::setDelegate(
    std::weak_ptr<ZALeftMenuWithRightSliderViewControllerDelegate> delegate) {
  delegate_ = std::move(delegate);
  // The flag is true for any live delegate. It says nothing of which methods the delegate
  // implements.
  flags_.respondsToWillShowViewController = !delegate_.expired();
}

// Opening and closing ------------------------------------------------------------------------------

void ZALeftMenuWithRightSliderViewController::notifyContentOfMenu(bool opening) {
  // Only the top controller of a navigation-controller root hears about the menu, and only if it
  // implements LeftNavHooks.
  auto nav = contentNavigationController();
  if (!nav) return;
  auto* hooks = dynamic_cast<LeftNavHooks*>(nav->topViewController().get());
  if (!hooks) return;
  if (opening) {
    hooks->leftNavDidShow();
  } else {
    hooks->leftNavDidHide();
  }
}

void ZALeftMenuWithRightSliderViewController::tellDelegateWillShow(ui::ViewController& controller) {
  if (!flags_.respondsToWillShowViewController) return;
  if (auto delegate = delegate_.lock()) delegate->menuControllerWillShowViewController(*this, controller);
}

void ZALeftMenuWithRightSliderViewController::insertLeftView() {
  // The menu view spans the whole screen width but sits behind the content, so it shows only in
  // the strip the content slides off.
  auto menuView = left_->view();
  auto frame = view()->bounds();
  frame.size.width = ui::Screen::mainScreen()->bounds().width();
  menuView->setFrame(frame);
  view()->insertSubview(menuView, 0);
}

void ZALeftMenuWithRightSliderViewController::insertRightView() {
  auto panelView = right_->view();
  auto frame = view()->bounds();
  const double screenWidth = ui::Screen::mainScreen()->bounds().width();
  // Right-aligns the panel. For example, bounds 1024 wide and a 1024 screen give x 0, while bounds
  // 1100 wide give x 76.
  frame.origin.x += frame.width() - screenWidth;
  frame.size.width = screenWidth;
  panelView->setFrame(frame);
  view()->insertSubview(panelView, 0);
}

void ZALeftMenuWithRightSliderViewController::removeLeftView() {
  // The flag is cleared even when there is no view to remove. Appearance calls are made only when
  // the view is actually in a superview.
  flags_.showingLeftView = false;
  if (!left_ || !left_->isViewLoaded() || !left_->view()->superview()) return;
  left_->beginAppearanceTransition(false, false);
  left_->view()->removeFromSuperview();
  left_->endAppearanceTransition();
}

void ZALeftMenuWithRightSliderViewController::removeRightView() {
  flags_.showingRightView = false;
  if (right_ && right_->isViewLoaded()) right_->view()->removeFromSuperview();
}

void ZALeftMenuWithRightSliderViewController::showLeftController(bool animated) {
  // The content's hooks hear leftNavDidShow before the canShowLeft check, so they hear it even
  // when there is no menu.
  notifyContentOfMenu(true);
  if (!flags_.canShowLeft) return;
  // At most one side view sits under the content at a time.
  if (flags_.showingRightView) removeRightView();
  tellDelegateWillShow(*left_);
  flags_.showingLeftView = true;
  showShadow(true);
  insertLeftView();
  // The menu appears as its view enters (viewWillAppear, then viewDidAppear); once on show it is
  // only told again that it appears.
  if (!left_->isOnScreen()) {
    left_->beginAppearanceTransition(true, animated);
    left_->endAppearanceTransition();
  } else {
    left_->viewWillAppear(animated);
  }
  // Without content, the menu is inserted but nothing slides to reveal it.
  if (!root_) return;
  auto content = root_->view();
  auto target = content->frame();
  target.origin.x = menuWidth();
  withAnimations(animated, [&] {
    content->setUserInteractionEnabled(true);
    // Posted as the slide starts, not when it ends.
    ns::NotificationCenter::defaultCenter().post(kLeftMenuExpendedNotification);
    auto weak = ns::weakFrom(this);
    // The generation is taken when the completion is created. A later show or close bumps it,
    // which makes this completion do nothing.
    ui::View::animateWithDuration(
        kSlideDuration, [content, target] { content->setFrame(target); },
        [weak, slide = ++slideGeneration_](bool) {
          // A closing that started meanwhile leaves the tap off.
          auto self = weak.lock();
          if (self && slide == self->slideGeneration_ && self->tap_) self->tap_->setEnabled(true);
        });
  });
}

void ZALeftMenuWithRightSliderViewController::showRootController(bool animated) {
  notifyContentOfMenu(false);
  // The tap is turned off at once, so a tap during the closing slide cannot start another one.
  if (tap_) tap_->setEnabled(false);
  if (!root_) return;
  auto content = root_->view();
  content->setUserInteractionEnabled(true);
  auto target = content->frame();
  target.origin.x = 0;
  withAnimations(animated, [&] {
    auto weak = ns::weakFrom(this);
    ui::View::animateWithDuration(
        kSlideDuration, [content, target] { content->setFrame(target); },
        [weak, slide = ++slideGeneration_](bool) {
          auto self = weak.lock();
          // An opening that started meanwhile keeps its panel.
          if (!self || slide != self->slideGeneration_) return;
          // Removing the side views and the shadow waits until the content has covered them, so
          // they stay visible while it slides.
          self->removeLeftView();
          self->removeRightView();
          self->showShadow(false);
        });
    ns::NotificationCenter::defaultCenter().post(kLeftMenuClosedNotification);
  });
}

void ZALeftMenuWithRightSliderViewController::showRightController(bool animated) {
  if (!flags_.canShowRight) return;
  if (flags_.showingLeftView) removeLeftView();
  tellDelegateWillShow(*right_);
  flags_.showingRightView = true;
  showShadow(true);
  insertRightView();
  if (!root_) return;
  auto content = root_->view();
  auto target = content->frame();
  // Moves the content left by its width minus overlayWidth. For example, 1024 - 784 = 240 gives x
  // -240, the menu width again when the content fills the container.
  target.origin.x = -(target.width() - overlayWidth());
  withAnimations(animated, [&] {
    content->setUserInteractionEnabled(true);
    auto weak = ns::weakFrom(this);
    ui::View::animateWithDuration(
        kSlideDuration, [content, target] { content->setFrame(target); },
        [weak, slide = ++slideGeneration_](bool) {
          auto self = weak.lock();
          if (self && slide == self->slideGeneration_ && self->tap_) self->tap_->setEnabled(true);
        });
  });
}

void ZALeftMenuWithRightSliderViewController::homeButtonTapped() {
  // Decides by the left flag alone. With the right panel open, this opens the menu, which removes
  // that panel.
  if (flags_.showingLeftView) {
    AnalyticsManager::defaultManager().logLeftNavCollapse();
    showRootController(true);
  } else {
    AnalyticsManager::defaultManager().logLeftNavExpand();
    showLeftController(true);
  }
}

void ZALeftMenuWithRightSliderViewController::showRight() { showRightController(true); }

void ZALeftMenuWithRightSliderViewController::showShadow(bool on) {
  if (!root_) return;
  auto& layer = root_->view()->layer();
  // Turning the shadow off only zeroes its opacity and leaves the radius, offset and path as they
  // were.
  layer.shadowOpacity = on ? 0.8 : 0.0;
  if (!on) return;
  layer.cornerRadius = 4;
  layer.shadowOffset = ui::Size{0, 0};
  layer.shadowRadius = 4;
  layer.shadowPath = view()->bounds();
}

void ZALeftMenuWithRightSliderViewController::resetNavButtons() {
  if (!root_) return;
  // Buttons go on the root's own navigation item, or on the first controller of its stack when the
  // root is a navigation controller. An empty stack gets none.
  std::shared_ptr<ui::ViewController> target = root_;
  if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root_)) {
    if (nav->viewControllers().empty()) return;
    target = nav->viewControllers().front();
  }
  auto item = target->navigationItem();
  auto weak = ns::weakFrom(this);
  if (flags_.canShowLeft) {
    auto image = ui::Image::imageNamed("Nav_Bar_Home_Button.png");
    const ui::Size imageSize = ui::sizeForControl(image);
    // The button is 10 points wider than its image, and the image is inset 10 from the left, so
    // the padding sits on the image's left side.
    auto button = ui::Button::create(ui::Rect(0, 0, imageSize.width + 10, imageSize.height));
    button->setImage(image);
    button->setImageEdgeInsets(ui::EdgeInsets{0, 10, 0, 0});
    button->setAccessibilityLabel(ns::localizedString("NavBar_Menu_Label"));
    button->addTarget(this, ns::bindWeak(weak, &ZALeftMenuWithRightSliderViewController::homeButtonTapped),
                      ui::ControlEventTouchUpInside);
    auto home = ui::BarButtonItem::withCustomView(button);
    // Marking the item with this container lets the branches below remove only items this
    // container put there.
    home->setTarget(this);
    item->setLeftBarButtonItem(home);
  } else if (auto current = item->leftBarButtonItem(); current && current->target() == this) {
    item->setLeftBarButtonItem(nullptr);
  }
  if (flags_.canShowRight) {
    // Built through barButtonItemClass_ and bound weakly to showRight.
    item->setRightBarButtonItem(
        barButtonItemClass_(ui::Image::imageNamed("nav_menu_icon.png"), ui::BarButtonItemStyle::Bordered, this,
                            ns::bindWeak(weak, &ZALeftMenuWithRightSliderViewController::showRight)));
  } else if (auto current = item->rightBarButtonItem(); current && current->target() == this) {
    item->setRightBarButtonItem(nullptr);
  }
}

std::shared_ptr<ui::NavigationController> ZALeftMenuWithRightSliderViewController::contentNavigationController() const {
  return std::dynamic_pointer_cast<ui::NavigationController>(root_);
}

void ZALeftMenuWithRightSliderViewController::pushViewController(std::shared_ptr<ui::ViewController> controller,
                                                                 bool animated) {
  auto nav = contentNavigationController();
  if (!nav) {
    ns::log("root controller is not a navigation controller.");
    return;
  }
  // With the right panel closed, this is an ordinary navigation push.
  if (!flags_.showingRightView) {
    nav->pushViewController(std::move(controller), animated);
    return;
  }
  // The right panel is open: the whole container slides left out of sight over a picture of
  // itself while the new screen is pushed without animation.
  auto container = view();
  const auto bounds = container->bounds();
  // An opaque image view as large as the container covers it while the content is swapped and
  // moved.
  auto snapshot = std::make_shared<ui::ImageView>(bounds);
  snapshot->setImage(ui::Image::imageWithSize(bounds.size));
  snapshot->setOpaque(true);
  container->addSubview(snapshot);
  nav->pushViewController(std::move(controller), false);
  // Moves the content right by its own width, fully off screen.
  setOriginX(*root_->view(), root_->view()->frame().width());
  const auto previous = container->transform();
  const auto appFrame = ui::Screen::mainScreen()->applicationFrame();
  const bool landscape = ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation());
  // Adds to the container's current transform. In landscape it moves up by the application frame's
  // height, and otherwise left by its width.
  const auto slid = previous.concat(landscape ? ui::AffineTransform::makeTranslation(0, -appFrame.height())
                                              : ui::AffineTransform::makeTranslation(-appFrame.width(), 0));
  auto weak = ns::weakFrom(this);
  ui::View::animateWithDuration(
      kRightPanelPushDuration, [container, slid] { container->setTransform(slid); },
      [weak, container, previous, snapshot](bool) {
        // The content is closed without animation before the old transform is restored and the
        // cover removed. The restore and removal happen even if the container is gone.
        if (auto self = weak.lock()) self->showRootController(false);
        container->setTransform(previous);
        snapshot->removeFromSuperview();
      });
}

void ZALeftMenuWithRightSliderViewController::showOrHideTheLeftMenuTableViewByPanningTheRootView() {
  // Decides by the content's position rather than the flags. Only an x above 0 counts as open, so
  // an open right panel leads to opening the menu.
  if (root_ && root_->view()->frame().x() > 0) {
    showRootController(true);
  } else {
    showLeftController(true);
  }
}

void ZALeftMenuWithRightSliderViewController::enableMasterLevelPanGesture() {
  if (!pan_ || !root_) return;
  auto content = root_->view();
  const auto& attached = content->gestureRecognizers();
  // Adds the pan only if it is missing, so repeated enable notifications never attach it twice.
  if (std::find(attached.begin(), attached.end(), pan_) == attached.end()) content->addGestureRecognizer(pan_);
}

void ZALeftMenuWithRightSliderViewController::disableMasterLevelPanGesture() {
  // pan_ is kept, so a later enable can attach the same recognizer again.
  if (pan_ && root_) root_->view()->removeGestureRecognizer(pan_);
}

void ZALeftMenuWithRightSliderViewController::showPostVideoView(const ns::Notification& notification) {
  // The attachment must hold exactly a shared_ptr<Video>. Any other type makes any_cast return
  // null, and the notification is logged and dropped.
  const auto* video = std::any_cast<std::shared_ptr<Video>>(&notification.attachment);
  if (!video || !*video) {
    ns::log("***ZALeftMenuWithRightSliderViewController: a post-video notification without a video is ignored");
    return;
  }
  // Falls back to 0 when the user info is not an object, lacks the key or holds a non-number.
  int sessionType = 0;
  if (notification.userInfo.is_object()) {
    const auto found = notification.userInfo.find(std::string(kVideoSessionType));
    if (found != notification.userInfo.end() && found->is_number()) sessionType = found->get<int>();
  }
  zarn::navigator()->showPostVideo(*video, sessionType);
}

void ZALeftMenuWithRightSliderViewController::flipToDebugScreen() {
  auto debug = ZarnDebugViewController::create();
  debug->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
  auto nav = ui::NavigationController::create(debug);
  presentViewController(nav, true);
}

// Panning and tapping ------------------------------------------------------------------------------

void ZALeftMenuWithRightSliderViewController::handlePan(ui::PanGestureRecognizer& recognizer) {
  if (!root_) return;
  switch (recognizer.state()) {
    case State::Began: {
      showShadow(true);
      // Records where the drag started and clears the last velocity. The first horizontal velocity
      // sets the direction: above 0 gives 1, and 0 or less gives 0.
      panOriginX_ = root_->view()->frame().x();
      panVelocity_ = {0, 0};
      if (recognizer.velocityInView(view().get()).x > 0) {
        panDirection_ = 1;
        AnalyticsManager::defaultManager().logLeftNavExpand();
      } else {
        panDirection_ = 0;
        AnalyticsManager::defaultManager().logLeftNavCollapse();
      }
      break;
    }
    case State::Changed:
      panChanged(recognizer);
      break;
    case State::Ended:
    case State::Cancelled:
      // Ended and Cancelled both settle the content in the same way.
      releasePan(recognizer.velocityInView(view().get()));
      break;
    default:
      break;
  }
}

void ZALeftMenuWithRightSliderViewController::panChanged(ui::PanGestureRecognizer& recognizer) {
  // A drag that began leftward while the menu is not in place moves nothing.
  if (panDirection_ == 0 && !flags_.showingLeftView) return;
  const double menu = menuWidth();
  const ui::Point velocity = recognizer.velocityInView(view().get());
  // The direction flips when the new velocity points against the last one, which shows as a
  // negative dot product. For example, (300, 0) then (-50, 10) gives -15000 and flips. On the
  // first change the stored velocity is zero, so it never flips there.
  if (velocity.x * panVelocity_.x + velocity.y * panVelocity_.y < 0) panDirection_ = panDirection_ == 1 ? 0 : 1;
  panVelocity_ = velocity;
  const ui::Point translation = recognizer.translationInView(view().get());

  auto content = root_->view();
  const double x = content->frame().x();
  double newX = x;
  // The content follows the finger while left of the menu edge or moving left. Moving right past
  // the edge, it creeps kCreepStep per event until menu + kCreepLimit, and beyond that it holds.
  if (x < menu || velocity.x < 0) {
    newX = panOriginX_ + translation.x;
  } else if (x < menu + kCreepLimit) {
    newX = x + kCreepStep;
  }

  // Crossing 0 swaps in the view for the side now uncovered. When that side has no controller, the
  // content is held at 0.
  if (newX > 0 && !flags_.showingLeftView) {
    if (flags_.showingRightView) removeRightView();
    if (flags_.canShowLeft) {
      flags_.showingLeftView = true;
      insertLeftView();
    } else {
      newX = 0;
    }
  } else if (newX < 0 && !flags_.showingRightView) {
    if (flags_.showingLeftView) removeLeftView();
    if (flags_.canShowRight) {
      flags_.showingRightView = true;
      insertRightView();
    } else {
      newX = 0;
    }
  }
  // Positions at or beyond 1.25 × menu (300 for a 240 menu) are not applied, so the content stays
  // at its last frame.
  if (newX < 1.25 * menu) setOriginX(*content, newX);
}

void ZALeftMenuWithRightSliderViewController::releasePan(ui::Point velocity) {
  // The same leftward-without-menu case simply snaps back without animation.
  if (panDirection_ == 0 && !flags_.showingLeftView) {
    showRootController(false);
    return;
  }
  // Touches stay off until the slide's completion turns them back on.
  view()->setUserInteractionEnabled(false);
  ReleaseTarget target = ReleaseTarget::Content;
  // Rightward with the menu in place settles on the menu, and leftward with the right panel in
  // place settles on that panel. Anything else settles on the content.
  if (panDirection_ == 1 && flags_.showingLeftView) {
    target = ReleaseTarget::Menu;
  } else if (panDirection_ == 0 && flags_.showingRightView) {
    target = ReleaseTarget::RightPanel;
  }

  auto content = root_->view();
  const double width = content->frame().width();
  const double overlay = overlayWidth();
  // Equals the menu width when the content is as wide as the container.
  const double span = width - overlay;
  const double speed = std::abs(velocity.x);
  const bool bounce = speed > kBounceSpeed;

  // These values are the content's center x. Settling on the content puts its origin at 0. For
  // example, with width 1024 and overlay 784, the menu center is 512 + 240 = 752 (origin 240). The
  // right-panel center is -(512 - 784) = 272 (origin -240).
  double settle = width / 2;
  // The overshoot lies kBounceDistance past the target in the direction of travel. For the right
  // panel it is settle - kBounceDistance.
  double overshoot = panDirection_ == 0 ? width / 2 - kBounceDistance : width / 2 + kBounceDistance;
  if (target == ReleaseTarget::Menu) {
    settle = width / 2 + span;
    overshoot = settle + kBounceDistance;
  } else if (target == ReleaseTarget::RightPanel) {
    settle = -(width / 2 - overlay);
    overshoot = -(width / 2 - (overlay - kBounceDistance));
  }
  const ui::Point current = content->center();
  // A fast release covers the span at release speed and then spends kSlideDuration bouncing back.
  // For example, span 240 at speed 2400 gives 0.1 + kSlideDuration. A slow one is timed by the
  // distance still to go.
  const double duration = bounce ? span / speed + kSlideDuration : slideDuration(settle - current.x, span);

  ui::LayerAnimation slide;
  slide.keyPath = "position";
  slide.duration = duration;
  // The layer keeps its end position after finishing, so the content does not jump back before the
  // completion sets the real frame.
  slide.removedOnCompletion = false;
  slide.fillMode = "forwards";
  if (bounce) {
    slide.values = {current, {overshoot, current.y}, {settle, current.y}};
    // The overshoot is reached at 1 - kSlideDuration / duration, leaving the last kSlideDuration
    // seconds for easing back to the target.
    slide.keyTimes = {0, 1 - kSlideDuration / duration, 1};
    slide.timingFunctions = {"easeIn", "easeOut"};
  } else {
    slide.values = {current, {settle, current.y}};
    slide.keyTimes = {0, 1};
    slide.timingFunctions = {"easeOut"};
  }
  auto weak = ns::weakFrom(this);
  content->addLayerAnimation("slide", slide, [weak, target, content](bool) {
    auto self = weak.lock();
    if (!self) return;
    // The unanimated show call sets the frame and flags to match where the content now sits.
    switch (target) {
      case ReleaseTarget::Menu:
        self->showLeftController(false);
        break;
      case ReleaseTarget::RightPanel:
        self->showRightController(false);
        break;
      case ReleaseTarget::Content:
        self->showRootController(false);
        break;
    }
    // The held animation is dropped only after the frame has been set, so the view stays where it
    // is.
    content->removeAllLayerAnimations();
    self->view()->setUserInteractionEnabled(true);
  });
}

void ZALeftMenuWithRightSliderViewController::handleTap() {
  AnalyticsManager::defaultManager().logLeftNavCollapse();
  if (tap_) tap_->setEnabled(false);
  showRootController(true);
}

bool ZALeftMenuWithRightSliderViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  // velocity.x is signed, so the speed limit applies only to rightward drags.
  if (&recognizer == pan_.get()) {
    const ui::Point velocity = pan_->velocityInView(view().get());
    const ui::Point translation = pan_->translationInView(view().get());
    // |t.x| / |t.y| > 1 without the division: no movement at all does not begin a pan.
    return velocity.x < kPanSpeedLimit && std::abs(translation.x) > std::abs(translation.y);
  }
  if (&recognizer == tap_.get()) {
    // The tap begins only while a side view is in place and the touch falls inside the content's
    // frame, measured in container coordinates.
    if (!root_ || !(flags_.showingLeftView || flags_.showingRightView)) return false;
    return root_->view()->frame().contains(recognizer.locationInView(view().get()));
  }
  return true;
}

bool ZALeftMenuWithRightSliderViewController::shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                                 ui::View& touchedView) {
  // Other recognizers are never restricted.
  if (&recognizer != pan_.get() && &recognizer != tap_.get()) return true;
  // A table cell's reorder control keeps its drags, so rows can still be reordered.
  return touchedView.typeName() != "ui::TableViewCellReorderControl";
}

// Choosing and installing the top-level screens ----------------------------------------------------

void ZALeftMenuWithRightSliderViewController::fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(
    unsigned index) {
  // Indexes from kScreenCount up are ignored. Choosing the current entry again just closes the
  // menu.
  if (index >= ZARightSliderDisplayController::kScreenCount) return;
  if (index == previousIndex_) {
    showRootController(true);
    return;
  }
  previousIndex_ = index;
  myRightSliderDisplayController()->displayViewControllerForSelectedIndex(index);
}

// Unlike the method above, this one shows the screen even when it is already current, and it does
// not close the menu.
void ZALeftMenuWithRightSliderViewController::fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(unsigned index) {
  if (index >= ZARightSliderDisplayController::kScreenCount) return;
  previousIndex_ = index;
  myRightSliderDisplayController()->displayViewControllerForSelectedIndex(index);
}

std::shared_ptr<ZARightSliderDisplayController>
ZALeftMenuWithRightSliderViewController::myRightSliderDisplayController() {
  if (!myRightSliderDisplayController_) {
    myRightSliderDisplayController_ = std::make_shared<ZARightSliderDisplayController>();
    // The delegate pointer shares ownership with this container through shared_ptr's aliasing
    // constructor, so whoever holds it keeps the container alive.
    myRightSliderDisplayController_->setDelegate(std::shared_ptr<ZARightSliderDisplayControllerDelegate>(self(), this));
  }
  return myRightSliderDisplayController_;
}

void ZALeftMenuWithRightSliderViewController::corroborateTheUserSelectedRowInTheLeftMenuTableViewController(
    const std::shared_ptr<ui::ViewController>& controller, unsigned) {
  // Any scrolling in the visible screen is halted before the content is replaced.
  if (auto nav = contentNavigationController()) {
    if (auto visible = nav->visibleViewController()) performRecursiveTaskOnTheRootsChildrenView(*visible->view());
  }
  setRootController(controller, true);
}

void ZALeftMenuWithRightSliderViewController::performRecursiveTaskOnTheRootsChildrenView(ui::View& view) {
  // Depth first; the first scroll view found is stopped where it is and ends the walk of its
  // siblings.
  const auto subviews = view.subviews();
  for (const auto& subview : subviews) {
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(subview.get())) {
      scroll->setContentOffset(scroll->contentOffset(), false);
      // Only this level's loop stops. Outer levels go on with their own later subviews, so scroll
      // views in other branches can be stopped too.
      return;
    }
    performRecursiveTaskOnTheRootsChildrenView(*subview);
  }
}

void ZALeftMenuWithRightSliderViewController::setRootController(std::shared_ptr<ui::ViewController> controller,
                                                                bool animated) {
  if (!controller) {
    // A null controller removes the content and returns without sliding.
    setRootViewController(nullptr);
    return;
  }
  // With the menu closed or no content yet, the new content goes in at once and slides closed.
  if (!flags_.showingLeftView || !root_) {
    setRootViewController(controller);
    showRootController(animated);
    return;
  }
  auto& application = ui::Application::sharedApplication();
  // Input is ignored for the length of the swap. The completion turns it back on even if the
  // container is gone.
  application.beginIgnoringInteractionEvents();
  auto old = root_->view();
  auto frame = old->frame();
  // The old content goes to the menu edge, and the new content takes the same frame before sliding
  // closed. This covers an old content that was dragged past the edge.
  frame.origin.x = menuWidth();
  auto weak = ns::weakFrom(this);
  ui::View::animateWithDuration(
      kSwapDuration, [old, frame] { old->setFrame(frame); },
      [weak, controller, frame, animated](bool) {
        ui::Application::sharedApplication().endIgnoringInteractionEvents();
        auto self = weak.lock();
        if (!self) return;
        self->setRootViewController(controller);
        controller->view()->setFrame(frame);
        self->showRootController(animated);
      });
}

void ZALeftMenuWithRightSliderViewController::attachNewPan(ui::View& contentView) {
  // Each content view gets a fresh pan. setRootViewController has already detached the previous
  // one from the old view.
  auto pan = std::make_shared<ui::PanGestureRecognizer>(
      ns::bindWeak(weak_from_this(), &ZALeftMenuWithRightSliderViewController::handlePan));
  pan->setDelegate(std::shared_ptr<ui::GestureRecognizerDelegate>(self(), this));
  contentView.addGestureRecognizer(pan);
  pan_ = pan;
}

bool ZALeftMenuWithRightSliderViewController::contentIsSettings() const {
  auto nav = contentNavigationController();
  return nav && !nav->viewControllers().empty() &&
         dynamic_cast<SettingsAndInfoContainerViewController*>(nav->viewControllers().front().get());
}

void ZALeftMenuWithRightSliderViewController::setRootViewController(std::shared_ptr<ui::ViewController> controller) {
  // The first call loads the view, and viewDidLoad reenters this method with the stored root. Only
  // after that is the root compared with the incoming controller.
  view();  // loading the view installs the content set before it, once
  if (controller != root_) {
    auto old = root_;
    // The pan comes off the old view only if that view was ever loaded.
    if (old && old->isViewLoaded() && pan_) old->view()->removeGestureRecognizer(pan_);
    root_ = controller;
    // Appearance calls are made only when the container is on screen. The old content begins to
    // disappear, the new one begins to appear, the views swap, and both transitions end in that
    // same order.
    const bool onScreen = isOnScreen();
    if (onScreen && old) old->beginAppearanceTransition(false, false);
    if (controller) {
      if (onScreen) controller->beginAppearanceTransition(true, false);
      if (old) old->view()->removeFromSuperview();
      auto contentView = controller->view();
      contentView->setFrame(view()->bounds());
      view()->addSubview(contentView);
      attachNewPan(*contentView);
    } else if (old) {
      old->view()->removeFromSuperview();
    }
    if (onScreen && old) old->endAppearanceTransition();
    if (onScreen && controller) controller->endAppearanceTransition();
  }
  // This part runs even when the controller is unchanged. onZarnTVBecomeLegit and bringUpZarnTV
  // rely on that by passing root_ again.
  const bool settings = contentIsSettings();
  // A settings content is popped back to its first screen each time it is set.
  if (settings) contentNavigationController()->popToRootViewControllerAnimated(true);
  if (ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit() && !settings && root_) installTVPanel();
  resetNavButtons();
}

void ZALeftMenuWithRightSliderViewController::installTVPanel() {
  // One TV panel is kept across contents and only its host changes.
  if (!tvPanel_) tvPanel_ = ZarnTVPullUpViewController::create();
  tvPanel_->setHostController(root_);
  // An open panel stays in its own window, playing: it comes to this screen when it docks.
  if (!tvPanel_->isOpen()) {
    auto panelView = tvPanel_->view();
    panelView->removeFromSuperview();
    root_->view()->addSubview(panelView);
  }
  std::weak_ptr<ZarnTVPullUpViewController> panel = tvPanel_;
  // One docking to come: a later installation's replaces it.
  pendingTVDock_ = ns::Timer::scheduledTimer(kTVDockDelay, false, [panel, weak = ns::weakFrom(this)](ns::Timer&) {
    auto p = panel.lock();
    if (!p) return;
    p->viewWillAppear(true);
    // Opened meanwhile (a link to the channel): the person asked for the channel after the screen.
    if (p->isOpen()) return;
    // A sign-in screen hid the bar when it appeared; its buttons lie where the docked bar would be.
    const auto self = weak.lock();
    if (self && self->signInScreenOnShow()) {
      p->moveDownToCompletelyHide(false, {});
    } else {
      p->moveDownToBottom(false, {});
    }
  });
}

bool ZALeftMenuWithRightSliderViewController::signInScreenOnShow() const {
  const auto nav = contentNavigationController();
  // True when the top screen is a ZarnRegistrationBaseViewController or one of its subclasses.
  return nav && std::dynamic_pointer_cast<ZarnRegistrationBaseViewController>(nav->topViewController());
}

// Setting the same root again reruns the TV panel, settings and bar-button steps.
void ZALeftMenuWithRightSliderViewController::onZarnTVBecomeLegit() { setRootViewController(root_); }

void ZALeftMenuWithRightSliderViewController::bringUpZarnTV() {
  // Closes any open side view without animation before the TV panel is raised.
  showRootController(false);
  // The country became known with this launch's authentication, after home was installed.
  if (!tvPanel_ && ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit()) setRootViewController(root_);
  if (tvPanel_) tvPanel_->moveUpToTop(true);
}

void ZALeftMenuWithRightSliderViewController::hideZarnTVBar(bool animated, std::function<void()> completion) {
  // Does nothing, and never calls the completion, unless TV is allowed and a panel exists.
  // showZarnTVBar follows the same rule.
  if (!ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit() || !tvPanel_) return;
  tvPanel_->moveDownToCompletelyHide(animated, std::move(completion));
}

void ZALeftMenuWithRightSliderViewController::showZarnTVBar(bool animated, std::function<void()> completion) {
  if (!ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit() || !tvPanel_) return;
  tvPanel_->moveUpToShowTVBarAtBottom(animated, std::move(completion));
}

// The platform's calls -----------------------------------------------------------------------------

void ZALeftMenuWithRightSliderViewController::didReceiveMemoryWarning() {
  ui::ViewController::didReceiveMemoryWarning();
  ns::log("\n\nRECEIVED MEMORY WARNING...FLUSHING UNUSED CONTROLLERS!\n\n");
  // The display controller's cache flush is given the current content.
  myRightSliderDisplayController()->flushViewControllerCache(root_);
  ns::log("FLUSHING IMAGE CACHE\n\n");
  imagecache::WebImageManager::sharedManager().clearMemory();
}

void ZALeftMenuWithRightSliderViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The content field may have been set before the view existed.
  auto pending = std::exchange(root_, nullptr);
  setRootViewController(pending);
  // The tap is made once and sits on the container. It stays off until a slide toward a side view
  // completes.
  if (!tap_) {
    auto weak = ns::weakFrom(this);
    tap_ = std::make_shared<ui::TapGestureRecognizer>(
        ns::bindWeak(weak, &ZALeftMenuWithRightSliderViewController::handleTap));
    tap_->setDelegate(std::shared_ptr<ui::GestureRecognizerDelegate>(self(), this));
    view()->addGestureRecognizer(tap_);
    tap_->setEnabled(false);
  }
  auto& center = ns::NotificationCenter::defaultCenter();
  auto weak = ns::weakFrom(this);
  // Each observer's token goes into observers_, which viewDidUnload clears. The handlers hold the
  // container weakly and skip the call once it is gone.
  auto observe = [&](std::string_view name,
                     std::function<void(ZALeftMenuWithRightSliderViewController&, const ns::Notification&)> handler) {
    observers_.push_back(center.addObserver(name, [weak, handler](const ns::Notification& notification) {
      if (auto self = weak.lock()) handler(*self, notification);
    }));
  };
  observe(kHomeNavigationButtonPressedNotification,
          [](auto& self, const auto&) { self.showOrHideTheLeftMenuTableViewByPanningTheRootView(); });
  observe(kPostVideoNOtification, [](auto& self, const auto& n) { self.showPostVideoView(n); });
  observe(kEnableMasterNavPanGestureNotification, [](auto& self, const auto&) { self.enableMasterLevelPanGesture(); });
  observe(kDisableMasterNavPanGestureNotification,
          [](auto& self, const auto&) { self.disableMasterLevelPanGesture(); });
  observe(kZarnTestUserWillEnterDebugScreenNotification, [](auto& self, const auto&) { self.flipToDebugScreen(); });
  observe(kZarnTVBecomeLegitNotification, [](auto& self, const auto&) { self.onZarnTVBecomeLegit(); });
  ui::Application::sharedApplication().setStatusBarHidden(false);
  ns::logf(" ...... ZALeftMenuWithRightSliderViewController -- View: <<< {} >>> ......", view()->typeName());
}

void ZALeftMenuWithRightSliderViewController::viewDidUnload() {
  ui::ViewController::viewDidUnload();
  observers_.clear();
  // Dropping the recognizers lets the next viewDidLoad build them afresh.
  tap_.reset();
  pan_.reset();
}

// The content is not a child controller: it appears and disappears with the container.
void ZALeftMenuWithRightSliderViewController::viewWillAppear(bool animated) {
  // Each begin forwarded here is paired with the matching end in the did-method below.
  if (root_) root_->beginAppearanceTransition(true, animated);
}

void ZALeftMenuWithRightSliderViewController::viewDidAppear(bool) {
  if (root_) root_->endAppearanceTransition();
}

void ZALeftMenuWithRightSliderViewController::viewWillDisappear(bool animated) {
  if (root_) root_->beginAppearanceTransition(false, animated);
}

void ZALeftMenuWithRightSliderViewController::viewDidDisappear(bool) {
  if (root_) root_->endAppearanceTransition();
}

bool ZALeftMenuWithRightSliderViewController::shouldAutorotateToInterfaceOrientation(
    ui::InterfaceOrientation orientation) {
  // A pad accepts every orientation, and other devices accept portrait only.
  // supportedInterfaceOrientations says the same.
  if (ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) return true;
  return orientation == ui::InterfaceOrientation::Portrait;
}

unsigned ZALeftMenuWithRightSliderViewController::supportedInterfaceOrientations() {
  if (ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) {
    return ui::InterfaceOrientationMaskAll;
  }
  return ui::InterfaceOrientationMaskPortrait;
}

void ZALeftMenuWithRightSliderViewController::forwardRotation(const std::function<void(ui::ViewController&)>& step) {
  // The root decides which of its controllers take each rotation step.
  if (root_) root_->forEachRotatingController(step);
}

void ZALeftMenuWithRightSliderViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                                               ns::TimeInterval duration) {
  const bool pad = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
  // Off a pad, only a turn to portrait is passed on. didRotateFromInterfaceOrientation passes its
  // step on only on a pad.
  if (!pad && orientation != ui::InterfaceOrientation::Portrait) return;
  forwardRotation([&](ui::ViewController& c) { c.willRotateToInterfaceOrientation(orientation, duration); });
}

void ZALeftMenuWithRightSliderViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation orientation, ns::TimeInterval duration) {
  const bool pad = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
  if (!pad && orientation != ui::InterfaceOrientation::Portrait) return;
  forwardRotation([&](ui::ViewController& c) { c.willAnimateRotationToInterfaceOrientation(orientation, duration); });
}

void ZALeftMenuWithRightSliderViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
  if (ui::Device::currentDevice().userInterfaceIdiom() != ui::UserInterfaceIdiom::Pad) return;
  forwardRotation([&](ui::ViewController& c) { c.didRotateFromInterfaceOrientation(from); });
}
