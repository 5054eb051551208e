/*
 * Keeps a stack of view controllers whose last entry is shown below a navigation bar, and moves
 * between entries with the appearance and parent-child callbacks in order. Each push, pop, pop-to
 * and replacement changes stack_ at once, installs the new top's view with installTop and points
 * the bar at the top two items with refreshBar. The closing steps (removing the old view, ending
 * appearance transitions, detaching popped children, telling the delegate) wait in pendingNav_.
 * finishTransition runs that closure either at once or when navTimer_ fires, and each push, pop
 * and replacement calls it first, so at most one transition is pending.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Device.h"

namespace ui {

// A null root leaves the stack empty; otherwise the root becomes a child at once, since nothing
// can be on screen before the view exists.
NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : bar_(std::make_shared<NavigationBar>()) {
  if (root) {
    stack_.push_back(root);
    addChildViewController(root);
    root->didMoveToParentViewController(this);
  }
}

NavigationController::~NavigationController() = default;

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  if (auto presented = presentedViewController()) return presented;
  return topViewController();
}

// Example: with bounds (0, 0, 320, 460) and the bar shown, the top view gets (0, 44, 320, 416);
// with the bar hidden it gets the whole bounds.
Rect NavigationController::contentFrame() const {
  const Rect b = const_cast<NavigationController*>(this)->view()->bounds();
  if (barHidden_) return b;
  return Rect(b.x(), b.y() + NavigationBar::kHeight, b.width(), b.height() - NavigationBar::kHeight);
}

// The bar is framed along the top first, so that installTop can insert the top controller's view
// beneath it.
void NavigationController::loadView() {
  ViewController::loadView();
  auto v = view();
  bar_->setFrame(Rect(0, 0, v->bounds().width(), NavigationBar::kHeight));
  bar_->setHidden(barHidden_);
  v->addSubview(bar_);
  // The back action holds this controller only weakly, so the bar, which this controller owns,
  // does not keep it alive through a cycle.
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  bar_->setBackAction([weakSelf] {
    if (auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock()))
      self->popViewControllerAnimated(true);
  });
  installTop();
  refreshBar();
}

// Does nothing before the view loads; loadView calls it again then.
void NavigationController::installTop() {
  auto top = topViewController();
  if (!top || !isViewLoaded()) return;
  auto topView = top->view();
  topView->setFrame(contentFrame());
  topView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  // The top view goes below the bar so the bar stays in front; the superview check avoids
  // inserting again a view already installed here, as when setViewControllers keeps the same top.
  if (topView->superviewPointer() != view().get()) view()->insertSubviewBelow(topView, bar_);
}

void NavigationController::refreshBar() {
  auto top = topViewController();
  if (!top) {
    bar_->setItems(nullptr, nullptr);
    return;
  }
  // The item of the controller just below the top supplies the back button; with a single
  // controller there is none, so no back button.
  std::shared_ptr<NavigationItem> back = stack_.size() >= 2 ? stack_[stack_.size() - 2]->navigationItem() : nullptr;
  auto item = top->navigationItem();
  // Later edits of the top item then refresh the bar without the bar being rebuilt by this
  // controller.
  item->setChangeHandler(ns::bindWeak(bar_, &NavigationBar::refresh));
  bar_->setItems(item, back);
}

// The closure is moved out and the member cleared before it runs, so a second call, or a closure
// that starts another transition, cannot run it twice; invalidating the timer stops a scheduled
// run after an early finish.
void NavigationController::finishTransition() {
  navTimer_.invalidate();
  auto pending = std::move(pendingNav_);
  pendingNav_ = nullptr;
  if (pending) pending();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  NS_ASSERT_MAIN_THREAD();
  if (!controller) return;
  // A controller already on the stack is refused with a warning rather than stacked twice.
  if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    ns::log(ns::LogLevel::Warning,
            "***ui::NavigationController: refused to push a controller that is already on the stack");
    return;
  }
  // The pending transition finishes before old is read, so its closing steps act on the stack as
  // it was.
  finishTransition();
  auto old = topViewController();
  stack_.push_back(controller);
  addChildViewController(controller);
  // Before this view loads no appearance or delegate callbacks are sent; the controller only joins
  // as a child.
  if (!isViewLoaded()) {
    controller->didMoveToParentViewController(this);
    return;
  }
  // Loads the new controller's view before its appearance begins.
  controller->view();
  const bool visible = isOnScreen();
  // Animation needs the controller on screen, an old top to move from and animations enabled, so
  // pushing onto an empty stack is never animated.
  const bool anim = animated && visible && old && View::areAnimationsEnabled();
  if (auto d = delegate_.lock()) d->willShowViewController(*this, *controller, anim);
  if (visible) {
    if (old) old->beginAppearanceTransition(false, anim);
    controller->beginAppearanceTransition(true, anim);
  }
  installTop();
  refreshBar();
  // The closure holds both controllers weakly, so a pending transition does not keep them alive.
  std::weak_ptr<ViewController> weakOld = old, weakNew = controller;
  pendingNav_ = [this, weakOld, weakNew, visible, anim] {
    auto old = weakOld.lock();
    auto controller = weakNew.lock();
    if (old && old->isViewLoaded() && old != topViewController()) old->view()->removeFromSuperview();
    if (visible) {
      if (old) old->endAppearanceTransition();
      if (controller) controller->endAppearanceTransition();
    }
    if (controller) {
      controller->didMoveToParentViewController(this);
      if (auto d = delegate_.lock()) d->didShowViewController(*this, *controller, anim);
    }
  };
  // Animated, the closure runs when the one-shot timer fires after kTransitionDuration, unless a
  // navigation call finishes it sooner; otherwise it runs now.
  if (anim) {
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    navTimer_ = ns::Timer::scheduledTimer(kTransitionDuration, false, [weakSelf](ns::Timer&) {
      if (auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock())) self->finishTransition();
    });
  } else {
    finishTransition();
  }
}

// Expects stack_ already trimmed and removed non-empty, ordered bottom to top, so removed.back()
// is the old top and the current top is the new one.
void NavigationController::transitionBack(std::vector<std::shared_ptr<ViewController>> removed, bool animated) {
  auto old = removed.back();
  auto top = topViewController();
  // Every removed controller hears that it is leaving before any view changes.
  for (const auto& r : removed) r->willMoveToParentViewController(nullptr);
  // Without a loaded view the removed controllers detach at once, with no appearance or delegate
  // callbacks.
  if (!isViewLoaded()) {
    for (const auto& r : removed) {
      if (r->isViewLoaded()) r->view()->removeFromSuperview();
      r->removeFromParentViewController();
    }
    return;
  }
  const bool visible = isOnScreen();
  const bool anim = animated && visible && View::areAnimationsEnabled();
  if (auto d = delegate_.lock()) d->willShowViewController(*this, *top, anim);
  if (visible) {
    old->beginAppearanceTransition(false, anim);
    top->beginAppearanceTransition(true, anim);
  }
  installTop();
  refreshBar();
  // removed moves into the closure, which keeps the popped controllers alive until the transition
  // finishes.
  pendingNav_ = [this, removed = std::move(removed), visible, anim] {
    auto old = removed.back();
    auto top = topViewController();
    for (const auto& r : removed) {
      // Controllers popped from between the old top and the new one may have no view installed;
      // views are removed only where loaded.
      if (r->isViewLoaded() && r != top) r->view()->removeFromSuperview();
    }
    if (visible) {
      old->endAppearanceTransition();
      if (top) top->endAppearanceTransition();
    }
    // Children detach only after the old top's appearance transition has ended.
    for (const auto& r : removed) r->removeFromParentViewController();
    if (top) {
      if (auto d = delegate_.lock()) d->didShowViewController(*this, *top, anim);
    }
  };
  if (anim) {
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    navTimer_ = ns::Timer::scheduledTimer(kTransitionDuration, false, [weakSelf](ns::Timer&) {
      if (auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock())) self->finishTransition();
    });
  } else {
    finishTransition();
  }
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  NS_ASSERT_MAIN_THREAD();
  finishTransition();
  // With only the root, or nothing, on the stack this returns null and changes nothing; the root
  // is never popped.
  if (stack_.size() < 2) return nullptr;
  auto old = stack_.back();
  stack_.pop_back();
  transitionBack({old}, animated);
  return old;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  NS_ASSERT_MAIN_THREAD();
  finishTransition();
  auto it = std::find(stack_.begin(), stack_.end(), controller);
  // Nothing is removed if the controller is absent or already top. For stack [A, B, C, D] and
  // controller B, removed is [C, D] and the stack becomes [A, B].
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  transitionBack(removed, animated);
  return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  // A one-controller stack also returns empty, through popToViewController's already-top case.
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated);
}

// Replaces the whole stack without animation, whatever animated says.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  NS_ASSERT_MAIN_THREAD();
  finishTransition();
  auto old = topViewController();
  std::vector<std::shared_ptr<ViewController>> removed;
  // The entries missing from the new list, found before stack_ is replaced.
  for (const auto& c : stack_) {
    if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) removed.push_back(c);
  }
  for (const auto& c : controllers) {
    // Controllers already children of this controller are not added again.
    if (c && c->parentViewController().get() != this) addChildViewController(c);
  }
  stack_ = std::move(controllers);
  auto top = topViewController();
  // Appearance callbacks go out only when the view is loaded, on screen and the top actually
  // changes.
  const bool visible = isViewLoaded() && isOnScreen() && old != top;
  if (visible && old) old->beginAppearanceTransition(false, false);
  if (visible && top) top->beginAppearanceTransition(true, false);
  if (isViewLoaded()) {
    if (old && old != top && old->isViewLoaded()) old->view()->removeFromSuperview();
    installTop();
    refreshBar();
  }
  if (visible && old) old->endAppearanceTransition();
  if (visible && top) top->endAppearanceTransition();
  // Dropped controllers detach after the new top has appeared.
  for (const auto& r : removed) {
    r->willMoveToParentViewController(nullptr);
    r->removeFromParentViewController();
  }
  // Every controller in the new stack, kept or new, receives didMoveToParentViewController.
  for (const auto& c : stack_) c->didMoveToParentViewController(this);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  // Stored before contentFrameChanged so contentFrame sees it; the top view is reframed at once,
  // and animated has no effect.
  barHidden_ = hidden;
  bar_->setHidden(hidden);
  contentFrameChanged();
}

void NavigationController::contentFrameChanged() {
  if (!isViewLoaded()) return;
  if (auto top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
}

// With an empty stack the base class answers.
bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  auto top = topViewController();
  return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
             : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

unsigned NavigationController::supportedInterfaceOrientations() {
  auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

}  // namespace ui
