#pragma once
// A key window with a root controller for the composers to come up over, and a settle that lets
// their presentation and keyboard animations end.
#include <chrono>
#include <memory>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {

class ComposerWindowTest : public EnvironmentTest {
protected:
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::Window> window = ui::Window::create(ui::Screen::mainScreen()->bounds());

  void SetUp() override {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void settle() {
    env.runUntilIdle();
    env.fastForwardBy(std::chrono::seconds(1));
  }
};

}  // namespace zarn::test
