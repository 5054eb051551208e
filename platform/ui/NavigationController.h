#pragma once
// A navigation controller: a stack of controllers under a navigation bar. Push and pop deliver the
// appearance callbacks in the platform's order (see ViewController.h) while the navigation controller
// is on screen; the stack changes at once, the did-callbacks come after kTransitionDuration when
// animated. A push or pop while a transition is in flight first finishes that transition.
//
// Geometry: the bar is (0, 0, width, 44) of the navigation controller's view; the top controller's
// view fills the rest (all of it while the bar is hidden).

#include <memory>
#include <vector>

#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
  virtual void didShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
};

class NavigationController : public ViewController {
public:
  explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
  static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root = nullptr) {
    return std::make_shared<NavigationController>(std::move(root));
  }
  ~NavigationController() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // What a person sees: the controller presented over the stack, else the top controller.
  std::shared_ptr<ViewController> visibleViewController() const;

  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                   bool animated);

  std::shared_ptr<NavigationBar> navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated = false) { toolbarHidden_ = hidden; }

  std::weak_ptr<NavigationControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void loadView() override;
  // On a phone the top controller decides, as the platform asks it.
  bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override;
  unsigned supportedInterfaceOrientations() override;

private:
  void finishTransition();
  void contentFrameChanged();
  Rect contentFrame() const;
  void installTop();
  void refreshBar();
  // Moves from the current top to `removed` being gone (pops) with the new top already on the stack.
  void transitionBack(std::vector<std::shared_ptr<ViewController>> removed, bool animated);

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  bool toolbarHidden_ = true;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  ns::TimerHandle navTimer_;
  std::function<void()> pendingNav_;
};

}  // namespace ui
