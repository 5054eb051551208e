/*
 * Runs a controller's life: it loads its view lazily, keeps parent and child links as raw back
 * pointers, and passes appearance and rotation calls down to children whose views sit inside its
 * own view. Modal presentation and dismissal go through a host, found by climbing parents and the
 * controllers whose views hold this one. Each transition stores its final step in
 * pendingTransition_. finishPresentation runs that step, either at once or from a timer after
 * kTransitionDuration, and then runs the callbacks queued with afterTransition. A registry of raw
 * pointers, added in the constructor and erased in the destructor, lets a memory warning reach
 * every live controller.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/DefaultAutorotation.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Every live controller, for memory warnings (main thread only).
std::vector<ViewController*>& registry() {
  // Raw pointers only: an entry stays valid because the destructor erases it before the object
  // goes away.
  static std::vector<ViewController*> list;
  return list;
}

// Both the caller's flag and View::setAnimationsEnabled decide, so with animations disabled every
// transition finishes synchronously.
bool animate(bool animated) { return animated && View::areAnimationsEnabled(); }

}  // namespace

ViewController::ViewController() { registry().push_back(this); }

ViewController::~ViewController() {
  std::erase(registry(), this);
  // Back references are cleared only while they still point here, because a view or child may
  // since have been given to another controller.
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  for (auto& child : children_) {
    if (child->parent_ == this) child->parent_ = nullptr;
  }
}

// View -------------------------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
  NS_ASSERT_MAIN_THREAD();
  // loadingView_ guards against re-entry: calling view() from inside loadView returns the
  // still-null view instead of recursing.
  if (!view_ && !loadingView_) {
    loadingView_ = true;
    loadView();
    // An override of loadView that sets no view falls back to the default full-screen view;
    // viewDidLoad runs once, after the guard is cleared.
    if (!view_) ViewController::loadView();
    loadingView_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

Responder* ViewController::nextResponder() const {
  // The view's superview comes next in the chain; with no superview, the presenting controller
  // does, which is null when nothing presented this one.
  if (view_ && view_->superviewPointer()) return view_->superviewPointer();
  return presenting_.lock().get();
}

void ViewController::loadView() {
  auto view = View::create(Screen::mainScreen()->applicationFrame());
  view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  setView(view);
}

void ViewController::setTitle(std::string title) {
  // The title is copied before it is moved, so both the controller and its navigation item keep
  // it; a navigation item created later starts from title_.
  title_ = title;
  navigationItem()->setTitle(std::move(title));
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
  return navigationItem_;
}

// The animated flag is ignored; the edit button is updated only if editButtonItem() has already
// created it.
void ViewController::setEditing(bool editing, bool) {
  editing_ = editing;
  if (!editButtonItem_) return;
  editButtonItem_->setTitle(editing ? "Done" : "Edit");
  editButtonItem_->setStyle(editing ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered);
}

std::shared_ptr<BarButtonItem> ViewController::editButtonItem() {
  if (editButtonItem_) return editButtonItem_;
  editButtonItem_ =
      BarButtonItem::withSystemItem(BarButtonSystemItem::Edit, this, [weak = weak_from_this()](BarButtonItem&) {
        if (const auto self = weak.lock()) self->setEditing(!self->editing_, true);
      });
  editButtonItem_->setTitle(editing_ ? "Done" : "Edit");
  editButtonItem_->setStyle(editing_ ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered);
  return editButtonItem_;
}

bool ViewController::shouldAutorotate() {
  const AutorotationAnswer answer = defaultAutorotationAnswer();
  // When a default autorotation answer is installed, it decides; otherwise the controller always
  // agrees to rotate.
  return answer ? answer() : true;
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  // On a pad every orientation is allowed; on other idioms, every orientation except upside down.
  const unsigned usual = Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad
                             ? InterfaceOrientationMaskAll
                             : InterfaceOrientationMaskAllButUpsideDown;
  return (usual & maskOf(orientation)) != 0;
}

InterfaceOrientation ViewController::preferredInterfaceOrientationForPresentation() const {
  return Application::sharedApplication().statusBarOrientation();
}

unsigned ViewController::supportedInterfaceOrientations() {
  // The mask is built by asking shouldAutorotateToInterfaceOrientation, so an override of that
  // method changes this result too. On a phone it yields Portrait | LandscapeRight |
  // LandscapeLeft.
  unsigned mask = 0;
  for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::PortraitUpsideDown,
                 InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft}) {
    if (shouldAutorotateToInterfaceOrientation(o)) mask |= maskOf(o);
  }
  return mask;
}

// Containment ------------------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::parentViewController() const {
  // Null when there is no parent, or when the parent is not owned by a shared_ptr.
  return parent_ ? parent_->weak_from_this().lock() : nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  // Null, self and an existing child are ignored. A child of another parent is detached from it
  // first. Only willMoveToParentViewController is called here.
  if (!child || child.get() == this || child->parent_ == this) return;
  if (child->parent_) child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parent_;
  if (!parent) return;
  // keep holds this controller alive past the erase, so that
  // didMoveToParentViewController(nullptr) runs on a live object even when the parent held the
  // last reference.
  std::shared_ptr<ViewController> keep;
  auto it =
      std::find_if(parent->children_.begin(), parent->children_.end(), [&](const auto& c) { return c.get() == this; });
  if (it != parent->children_.end()) {
    keep = *it;
    parent->children_.erase(it);
  }
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // Follows the raw parent chain and returns the first navigation controller ancestor, as a shared
  // pointer.
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* nav = dynamic_cast<NavigationController*>(p)) {
      return std::static_pointer_cast<NavigationController>(nav->weak_from_this().lock());
    }
  }
  return nullptr;
}

// Appearance -------------------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing) {
    // A repeated begin in the same direction is ignored. Appearing loads the view before
    // viewWillAppear, and the animated flag is kept for the matching end.
    if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing) return;
    appearance_ = AppearanceState::Appearing;
    appearanceAnimated_ = animated;
    view();
    viewWillAppear(animated);
  } else {
    if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing) return;
    appearance_ = AppearanceState::Disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  // Children get their will- call after this controller's own.
  forwardAppearanceToChildren(true, appearing, animated);
}

void ViewController::endAppearanceTransition() {
  // Does nothing unless a begin is in progress, so extra ends are harmless.
  if (appearance_ == AppearanceState::Appearing) {
    appearance_ = AppearanceState::Appeared;
    viewDidAppear(appearanceAnimated_);
    forwardAppearanceToChildren(false, true, appearanceAnimated_);
  } else if (appearance_ == AppearanceState::Disappearing) {
    appearance_ = AppearanceState::Disappeared;
    viewDidDisappear(appearanceAnimated_);
    forwardAppearanceToChildren(false, false, appearanceAnimated_);
  }
}

void ViewController::forwardAppearanceToChildren(bool begin, bool appearing, bool animated) {
  if (!shouldAutomaticallyForwardAppearanceMethods()) return;
  // Works on a copy because appearance callbacks may add or remove children. Begins go only to
  // children whose loaded views lie in this view's tree; ends go to every child and are no-ops for
  // those that never began.
  const auto children = children_;
  for (const auto& child : children) {
    if (begin) {
      if (child->isViewLoaded() && view_ && child->view_->isDescendantOfView(view_.get())) {
        child->beginAppearanceTransition(appearing, animated);
      }
    } else {
      child->endAppearanceTransition();
    }
  }
}

void ViewController::forEachRotatingController(const std::function<void(ViewController&)>& step) {
  // Keeps this controller alive while step runs, then recurses into children with the same
  // view-tree filter used for appearance.
  auto keep = weak_from_this().lock();
  step(*this);
  if (!shouldAutomaticallyForwardRotationMethods()) return;
  const auto children = children_;
  for (const auto& child : children) {
    if (child->isViewLoaded() && view_ && child->view_->isDescendantOfView(view_.get())) {
      child->forEachRotatingController(step);
    }
  }
}

// Presentation -----------------------------------------------------------------------------------

namespace {

// The controller that owns the nearest view holding `view` below its window, if any.
ViewController* controllerHolding(View& view) {
  // Starts at the superview, so the view's own controller is skipped; the walk stops below the
  // window.
  for (View* holder = view.superviewPointer(); holder && !holder->asWindow(); holder = holder->superviewPointer()) {
    if (ViewController* owner = holder->viewController()) return owner;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<ViewController> ViewController::presentationHost() {
  ViewController* top = this;
  // Climbs to the top parent, then jumps to any controller whose view holds that one, and repeats
  // until neither step applies. shared_from_this throws if that top controller is not owned by a
  // shared_ptr.
  for (;;) {
    while (top->parent_) top = top->parent_;
    // A controller whose view sits in another controller's view without being its child (the
    // screen a container shows as its content) presents through that controller, up to the one
    // whose view the window holds: a full-window presentation covers the whole window, and
    // whatever comes up later finds it on the window's chain of presentations.
    ViewController* holder = top->view_ ? controllerHolding(*top->view_) : nullptr;
    if (!holder) break;
    top = holder;
  }
  return top->shared_from_this();
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const { return presenting_.lock(); }

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  NS_ASSERT_MAIN_THREAD();
  if (!controller) return;
  auto host = presentationHost();
  const ViewController& shown = *controller;
  // Only one presentation at a time per host: a host already presenting, or mid-transition,
  // refuses with a warning.
  if (host->presented_ || host->beingPresented_ || host->beingDismissed_) {
    const ViewController& shownOn = *host;
    ns::logf(ns::LogLevel::Warning,
             "***ui::ViewController: refused to present {} on {} while a presentation is in progress",
             demangle(typeid(shown)), demangle(typeid(shownOn)));
    return;
  }
  // A controller that is already presented, is contained in a parent, or is the host itself is
  // refused.
  if (controller->presenting_.lock() || controller->parent_ || controller == host) {
    ns::logf(ns::LogLevel::Warning, "***ui::ViewController: refused to present {}: it is already shown elsewhere",
             demangle(typeid(shown)));
    return;
  }
  const bool anim = animate(animated);
  // The links are set before view() loads the controller's view, so its viewDidLoad already sees
  // presentingViewController.
  host->presented_ = controller;
  controller->presenting_ = host;
  controller->beingPresented_ = true;
  auto view = controller->view();

  auto hostView = host->isViewLoaded() ? host->view_ : nullptr;
  Window* window = hostView ? hostView->windowPointer() : nullptr;
  if (window) {
    const Rect screenFrame = window->screen()->applicationFrame();
    // A null view means window coordinates. For a form sheet, a frame of (0, 20, 768, 1004) has
    // midX 384 and midY 522, giving (114, 212, 540, 620).
    Rect frame = window->convertRectFromView(screenFrame, nullptr);
    if (controller->presentationStyle_ == ModalPresentationStyle::FormSheet) {
      frame = Rect(frame.midX() - 270, frame.midY() - 310, 540, 620);
    }
    view->setFrame(frame);
    window->addSubview(view);
    // Only non-form-sheet presentations turn the interface; the orientation from before is saved
    // and restored on dismissal.
    if (controller->presentationStyle_ != ModalPresentationStyle::FormSheet) {
      controller->orientationBeforePresentation_ =
          ApplicationLifecycle::turnInterfaceForPresentation(*controller, *window);
    }
  }
  // Appearance calls happen only when the host is on screen: the host's will-disappear comes
  // before the controller's will-appear.
  const bool visible = host->isOnScreen();
  if (visible) {
    host->beginAppearanceTransition(false, anim);
    controller->beginAppearanceTransition(true, anim);
  }
  std::weak_ptr<ViewController> weakHost = host;
  std::weak_ptr<ViewController> weakController = controller;
  // Both controllers are captured weakly so that a pending step keeps neither alive. For a
  // full-screen presentation, a host view that sits directly in a window is taken out, and its
  // parent and index are remembered so that dismissal can put it back. The controller's did-appear
  // comes before the host's did-disappear.
  controller->pendingTransition_ = [weakHost, weakController, visible, anim, completion = std::move(completion)] {
    auto host = weakHost.lock();
    auto controller = weakController.lock();
    if (!controller) return;
    controller->beingPresented_ = false;
    if (visible) controller->endAppearanceTransition();
    if (host && host->isViewLoaded() && controller->presentationStyle_ == ModalPresentationStyle::FullScreen) {
      auto hostView = host->view_;
      if (auto parent = hostView->superview(); parent && parent->asWindow()) {
        const auto& siblings = parent->subviews();
        host->hostViewIndex_ =
            static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), hostView) - siblings.begin());
        host->hostViewParent_ = parent;
        host->hiddenHostView_ = hostView;
        hostView->removeFromSuperview();
      }
    }
    if (visible && host) host->endAppearanceTransition();
    if (completion) {
      // An animated completion already runs on the timer's turn; a non-animated one is deferred to
      // the next turn rather than run inside presentViewController.
      if (anim)
        completion();
      else
        runOnNextTurn(completion);
    }
  };
  if (anim) {
    // bindWeak lets the timer fire harmlessly if the controller has gone.
    controller->transitionTimer_ = ns::Timer::scheduledTimer(
        kTransitionDuration, false, ns::bindWeak(weakController, &ViewController::finishPresentation));
  } else {
    controller->finishPresentation();
  }
}

void ViewController::finishPresentation() {
  // The timer is invalidated, and the step moved out before it runs, so an early manual finish, or
  // a re-entrant call made from inside the step, never runs it twice. With nothing pending, only
  // the queued callbacks run.
  transitionTimer_.invalidate();
  auto pending = std::move(pendingTransition_);
  pendingTransition_ = nullptr;
  if (pending) pending();
  afterTransition_.run();
}

void ViewController::afterTransition(std::function<void()> then) {
  // The second argument tells the callback list whether a transition step is still pending.
  afterTransition_.add(std::move(then), pendingTransition_ != nullptr);
}

// Same work as finishPresentation, under its own name for the dismissal timer.
void ViewController::finishDismissal() { finishPresentation(); }

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  NS_ASSERT_MAIN_THREAD();
  // A controller that presents nothing forwards the call: a presented one to its presenter, a
  // contained one to its host. Otherwise nothing happens.
  if (!presented_) {
    if (auto presenting = presenting_.lock())
      return presenting->dismissViewControllerAnimated(animated, std::move(completion));
    // A contained controller: what presents for it is the host its presentations go through.
    if (const auto host = presentationHost(); host.get() != this)
      return host->dismissViewControllerAnimated(animated, std::move(completion));
    return;
  }
  auto host = shared_from_this();
  auto target = presented_;
  if (target->beingDismissed_) return;
  // A presentation still in flight finishes first; whatever the target presents goes with it.
  target->finishPresentation();
  if (target->presented_) target->dismissViewControllerAnimated(false);
  target->finishDismissal();

  const bool anim = animate(animated);
  target->beingDismissed_ = true;
  Window* hostWindow = nullptr;
  if (auto hostView = hiddenHostView_.lock()) {
    // Puts the host view back at the index it had in its window when the presentation hid it.
    if (auto parent = hostViewParent_.lock()) parent->insertSubview(hostView, hostViewIndex_);
    hostWindow = hostView->windowPointer();
    hiddenHostView_.reset();
    hostViewParent_.reset();
  }
  // The interface turned for the presentation turns back, in the geometry the host view kept.
  if (const auto before = std::exchange(target->orientationBeforePresentation_, std::nullopt)) {
    auto& app = Application::sharedApplication();
    if ((presentationHost()->supportedInterfaceOrientations() & maskOf(*before)) != 0) {
      app.setStatusBarOrientation(*before);
    }
  }
  const bool visible = target->isOnScreen();
  if (visible) {
    target->beginAppearanceTransition(false, anim);
    beginAppearanceTransition(true, anim);
  }
  // Turned while the presented controller was up, to an orientation the host does not allow (a
  // composer turned to portrait over a landscape-only player): the interface turns to one it does,
  // the host's view taking its geometry once the host's will-appear has set the status bar.
  if (hostWindow) ApplicationLifecycle::turnInterfaceForReturn(*presentationHost(), *hostWindow);
  std::weak_ptr<ViewController> weakHost = host;
  std::weak_ptr<ViewController> weakTarget = target;
  // Removes the target's view and clears both links, then calls the host's did-appear before the
  // target's did-disappear.
  target->pendingTransition_ = [weakHost, weakTarget, visible, anim, completion = std::move(completion)] {
    auto host = weakHost.lock();
    auto target = weakTarget.lock();
    if (!target) return;
    if (target->isViewLoaded()) target->view_->removeFromSuperview();
    target->presenting_.reset();
    target->beingDismissed_ = false;
    if (host && host->presented_ == target) host->presented_.reset();
    if (visible && host) host->endAppearanceTransition();
    if (visible) target->endAppearanceTransition();
    if (completion) {
      if (anim)
        completion();
      else
        runOnNextTurn(completion);
    }
  };
  if (anim) {
    target->transitionTimer_ = ns::Timer::scheduledTimer(kTransitionDuration, false,
                                                         ns::bindWeak(weakTarget, &ViewController::finishDismissal));
  } else {
    target->finishDismissal();
  }
}

// Memory warnings --------------------------------------------------------------------------------

void ViewController::deliverMemoryWarning() {
  // Snapshots weak pointers first, because a handler may destroy controllers and so change the
  // registry. Controllers not owned by a shared_ptr give empty weak pointers and are skipped.
  std::vector<std::weak_ptr<ViewController>> live;
  for (ViewController* c : registry()) live.push_back(c->weak_from_this());
  for (const auto& weak : live) {
    if (auto c = weak.lock()) c->didReceiveMemoryWarning();
  }
}

}  // namespace ui
