#pragma once
// Puts views where a person's finger can reach them: in a visible key window the size of the main
// screen. The test keeps the window (the application only remembers it weakly).

#include <memory>

#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace zarn::test {

inline std::shared_ptr<ui::Window> showOnScreen(const std::shared_ptr<ui::View>& view = nullptr) {
  auto window = ui::Window::create(ui::Screen::mainScreen()->bounds());
  if (view) window->addSubview(view);
  window->makeKeyAndVisible();
  return window;
}

// The controller as the root of a visible key window the size of the main screen: it appears.
inline std::shared_ptr<ui::Window> showControllerOnScreen(const std::shared_ptr<ui::ViewController>& controller) {
  auto window = ui::Window::create(ui::Screen::mainScreen()->bounds());
  window->setRootViewController(controller);
  window->makeKeyAndVisible();
  return window;
}

}  // namespace zarn::test
