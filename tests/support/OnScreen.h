#pragma once
// Puts views where a person's finger can reach them: in a visible key window the size of the main
// screen. The test keeps the window (the application only remembers it weakly).

#include <memory>

#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

namespace zarn::test {

inline std::shared_ptr<ui::Window> showOnScreen(const std::shared_ptr<ui::View>& view = nullptr) {
  auto window = ui::Window::create(ui::Screen::mainScreen()->bounds());
  if (view) window->addSubview(view);
  window->makeKeyAndVisible();
  return window;
}

}  // namespace zarn::test
