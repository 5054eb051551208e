#pragma once
// View controllers: lazy view loading, appearance callbacks in the platform's order, containment,
// modal presentation, navigation item, memory warnings and orientation answers.
//
// Appearance. A controller appears and disappears through beginAppearanceTransition /
// endAppearanceTransition, which call viewWillAppear/viewDidAppear or viewWillDisappear/
// viewDidDisappear once per change (repeated calls are ignored) and forward them to the child
// controllers whose views are inside its own view. The drivers are: a window made key and visible
// (its root controller), navigation push and pop, and modal presentation. Orders:
//   push A -> B:  B viewDidLoad, A willDisappear, B willAppear, A didDisappear, B didAppear
//   pop B -> A:   B willDisappear, A willAppear, B didDisappear, A didAppear
//   present B on A: B viewDidLoad, A willDisappear, B willAppear, B didAppear, A didDisappear
//   dismiss B:    B willDisappear, A willAppear, A didAppear, B didDisappear
// A controller that is not on screen gets no appearance callbacks. Not animated, the did-callbacks
// come before the call returns; animated, after kTransitionDuration on the run loop. Completions run
// on the run loop after the did-callbacks (on the next turn when not animated).
//
// A full-screen presentation takes the presenting controller's view out of the window while the
// presented one is up (it comes back on dismissal). A controller whose supported orientations
// exclude the interface's comes up turned to one it supports (its preferred orientation for
// presentation), laid out in that geometry from the start; its dismissal turns the interface back
// when the presenting controller allows that. Presenting while the controller already presents
// (or is being presented) is refused with a log line.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/WorkAfter.h"

namespace ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;

enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext };
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
  static constexpr ns::TimeInterval kTransitionDuration = 0.35;

  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The responder chain: the view's superview; a presented controller whose view has none, the
  // presenting controller.
  Responder* nextResponder() const override;

  // The view, loaded on first use: loadView, then viewDidLoad.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  // Makes a plain view the size of the main screen's application frame; override to make another
  // (and give it to setView).
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  // The platform of this system keeps views on a memory warning: nothing calls viewDidUnload.
  virtual void viewDidUnload() {}
  virtual void didReceiveMemoryWarning() {}

  const std::string& title() const { return title_; }
  // Also the navigation item's title, as on the platform.
  void setTitle(std::string title);
  std::shared_ptr<NavigationItem> navigationItem();

  // Containment.
  std::shared_ptr<ViewController> parentViewController() const;
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // Calls child->willMoveToParentViewController(this) (the caller calls didMoveToParentViewController).
  void addChildViewController(std::shared_ptr<ViewController> child);
  // Calls didMoveToParentViewController(nullptr) (the caller calls willMoveToParentViewController(nullptr)).
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* parent) {}
  virtual void didMoveToParentViewController(ViewController* parent) {}
  // The nearest navigation controller among the ancestors (this one's parent chain).
  std::shared_ptr<NavigationController> navigationController() const;

  // Modal presentation.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller presents, or, when it presents nothing, this controller from
  // the one that presents it.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
  void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated) {
    presentViewController(std::move(controller), animated);
  }
  void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated); }
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> modalViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const;
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  // Runs `then` once the presentation or dismissal of this controller that is in flight has
  // finished, or at once when none is: what would be refused during it (a presentation over it or
  // over the one it leaves) waits for its end instead.
  void afterTransition(std::function<void()> then);

  // Appearance.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  AppearanceState appearanceState() const { return appearance_; }
  // Appeared or appearing.
  bool isOnScreen() const {
    return appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing;
  }
  virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

  // Orientation answers. The newer rule (supportedInterfaceOrientations) is asked; where a
  // controller does not answer it, its default asks the older rule
  // (shouldAutorotateToInterfaceOrientation) for each orientation, whose default allows the
  // device's usual set (every orientation on a tablet, all but upside down on a phone).
  virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);
  // A controller that does not override it answers with the process-wide base answer
  // (DefaultAutorotation.h), which is "rotate" unless something replaced it.
  virtual bool shouldAutorotate();
  virtual unsigned supportedInterfaceOrientations();
  // The orientation a full-screen presentation turns the interface to when the controller does not
  // support the current one (see presentViewController); the current orientation by default.
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const;
  virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, ns::TimeInterval duration) {}
  virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation, ns::TimeInterval duration) {}
  virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) {}
  InterfaceOrientation interfaceOrientation() const { return Application::sharedApplication().statusBarOrientation(); }
  virtual bool shouldAutomaticallyForwardRotationMethods() const { return true; }
  // Turns the interface to the way the device is held, as a turn of the device would, when the
  // controller on show allows it (one that held the interface in another orientation has gone).
  static void attemptRotationToDeviceOrientation();
  // Calls `step` on this controller, then on the children whose views are inside its view (when it
  // forwards rotation), depth first: how a rotation's callbacks travel.
  void forEachRotatingController(const std::function<void(ViewController&)>& step);

  // Editing, as the edit button item toggles it: the item reads "Edit" (bordered) while the
  // controller is not editing and "Done" (done style) while it is; a press calls setEditing with
  // the other state, animated. A subclass that edits overrides setEditing and calls this one.
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated);
  std::shared_ptr<BarButtonItem> editButtonItem();

  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
  void setWantsFullScreenLayout(bool wants) { wantsFullScreenLayout_ = wants; }

  // Every live controller that has a shared owner gets didReceiveMemoryWarning, oldest first
  // (the platform tells each controller, on screen or not).
  static void deliverMemoryWarning();

  // The controller that presents what this one asks to present, and that a dismissal asked of it
  // goes through: the top of its chain of parents, or, when another controller's view holds that
  // one's view (a container's content screen it does not keep as a child), that controller's host,
  // up to the one whose view the window holds. Presentation takes its view out and puts it back.
  std::shared_ptr<ViewController> presentationHost();

private:
  friend class NavigationController;
  void forwardAppearanceToChildren(bool begin, bool appearing, bool animated);
  void finishPresentation();
  void finishDismissal();

  std::shared_ptr<View> view_;
  bool loadingView_ = false;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  ViewController* parent_ = nullptr;  // cleared when the parent goes away
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  AppearanceState appearance_ = AppearanceState::Disappeared;
  bool appearanceAnimated_ = false;
  bool hidesBottomBarWhenPushed_ = false;
  bool wantsFullScreenLayout_ = false;
  bool editing_ = false;
  std::shared_ptr<BarButtonItem> editButtonItem_;
  // The orientation the interface had before this controller's presentation turned it.
  std::optional<InterfaceOrientation> orientationBeforePresentation_;
  // The presentation or dismissal in flight and what finishes it.
  ns::TimerHandle transitionTimer_;
  std::function<void()> pendingTransition_;
  WorkAfter afterTransition_;
  std::weak_ptr<View> hiddenHostView_;
  std::weak_ptr<View> hostViewParent_;
  std::size_t hostViewIndex_ = 0;
};

// Runs `task` on the next turn of the main run loop (dropped if the singletons are reset first).
void runOnNextTurn(std::function<void()> task);

}  // namespace ui
