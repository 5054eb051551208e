#pragma once
// The menu shell as the application puts it on screen: the container at the root of a bar-less root
// navigation controller in a visible key window, with a left controller.

#include <memory>
#include <string>

#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/shell/RootNavigationController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

namespace zarn::test {

struct MenuShell {
  std::shared_ptr<ZALeftMenuWithRightSliderViewController> menu = ZALeftMenuWithRightSliderViewController::create();
  std::shared_ptr<RootNavigationController> rootNav;
  std::shared_ptr<ui::Window> window;

  explicit MenuShell(std::shared_ptr<ui::ViewController> left = std::make_shared<ui::ViewController>()) {
    menu->setLeftViewController(std::move(left));
    rootNav = RootNavigationController::create(menu);
    rootNav->setNavigationBarHidden(true);
    window = ui::Window::create(ui::Screen::mainScreen()->bounds());
    window->setRootViewController(rootNav);
    window->makeKeyAndVisible();
  }

  std::shared_ptr<ui::View> content() const { return menu->rootViewController()->view(); }
  double contentX() const { return content()->frame().x(); }
};

inline void storeCountryCode(const std::string& code) { ns::UserDefaults::standard().setObject(code, "country_code"); }

}  // namespace zarn::test
