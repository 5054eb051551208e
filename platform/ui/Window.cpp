/*
 * Holds a root controller whose view fills the screen's application frame, and drives that
 * controller's appearance callbacks. They start only once the window has been made visible the
 * first time, through makeKeyAndVisible or makeVisible, and only while it is not hidden. Both of
 * those register the window with the Application; the key window is tracked by the Application,
 * not here.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"

namespace ui {

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

std::shared_ptr<Screen> Window::screen() const {
  // Falls back to the main screen when no screen was set or the one set has gone.
  if (auto s = screen_.lock()) return s;
  return Screen::mainScreen();
}

void Window::setScreen(std::shared_ptr<Screen> screen) { screen_ = screen; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == rootViewController_) return;
  // A window never shown, or hidden, swaps roots with no appearance callbacks.
  const bool visible = visibleOnce_ && !isHidden();
  auto old = std::move(rootViewController_);
  if (old) {
    if (visible) old->beginAppearanceTransition(false, false);
    // The old view is removed only if it still sits directly in this window.
    if (old->isViewLoaded() && old->view()->superviewPointer() == this) old->view()->removeFromSuperview();
    if (visible) old->endAppearanceTransition();
  }
  rootViewController_ = std::move(controller);
  if (!rootViewController_) return;
  auto view = rootViewController_->view();
  const Rect area = screen()->applicationFrame();
  // The application frame is given in screen coordinates; converting it from no view places it in
  // this window's coordinates.
  view->setFrame(convertRectFromView(area, nullptr));
  addSubview(view);
  if (visible) showRootController();
}

void Window::showRootController() {
  // The on-screen check keeps appearance from being sent twice when the root is already appearing
  // or appeared.
  if (!rootViewController_ || rootViewController_->isOnScreen()) return;
  rootViewController_->beginAppearanceTransition(true, false);
  rootViewController_->endAppearanceTransition();
}

void Window::makeKeyWindow() {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  auto& app = Application::sharedApplication();
  app.registerWindow(self);
  app.makeKey(self);
}

void Window::makeKeyAndVisible() {
  makeKeyWindow();
  setHidden(false);
  // Only the first showing starts the root's appearance; later calls just unhide the window.
  if (!visibleOnce_) {
    visibleOnce_ = true;
    showRootController();
  }
}

void Window::makeVisible() {
  Application::sharedApplication().registerWindow(std::static_pointer_cast<Window>(shared_from_this()));
  setHidden(false);
  if (!visibleOnce_) {
    visibleOnce_ = true;
    showRootController();
  }
}

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

std::vector<std::shared_ptr<Window>> Window::windows() { return Application::sharedApplication().windows(); }
std::shared_ptr<Window> Window::keyWindow() { return Application::sharedApplication().keyWindow(); }

void Window::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (isKeyWindow()) out.emplace_back("key");
}

}  // namespace ui
