#pragma once
// A window: the root of a view tree shown on a screen. One window at a time is the key window.

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class ViewController;
class Screen;

class Window : public View {
public:
  explicit Window(Rect frame = {});
  static std::shared_ptr<Window> create(Rect frame = {}) { return std::make_shared<Window>(frame); }
  ~Window() override;
  Window* asWindow() override { return this; }

  // The root controller's view fills the window's application area (below a visible status bar on
  // the main screen); a visible window lets the controller appear.
  std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);

  void makeKeyAndVisible();
  // Shows the window without taking the key from the key window (a popover's, above it).
  void makeVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double level) { windowLevel_ = level; }
  std::shared_ptr<Screen> screen() const;
  void setScreen(std::shared_ptr<Screen> screen);

  // Windows that were made visible and are still alive, in the order they were made visible.
  static std::vector<std::shared_ptr<Window>> windows();
  static std::shared_ptr<Window> keyWindow();

  void describeProperties(std::vector<std::string>& out) const override;

protected:
  void didMoveToWindow() override {}

private:
  void showRootController();
  std::shared_ptr<ViewController> rootViewController_;
  std::weak_ptr<Screen> screen_;
  double windowLevel_ = 0;
  bool visibleOnce_ = false;
};

}  // namespace ui
