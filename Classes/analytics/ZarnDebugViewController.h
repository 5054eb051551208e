#pragma once
// The hidden debug screen. Not built yet: this stand-in says so on screen and in the log. It is
// presented by the menu container when the debug store asks for it, inside a navigation controller.

#include <memory>

#include "platform/ui/ViewController.h"

class ZarnDebugViewController : public ui::ViewController {
public:
  static std::shared_ptr<ZarnDebugViewController> create() { return std::make_shared<ZarnDebugViewController>(); }
  // "ZarnDebugViewController is not built yet."
  static std::string notice();
  void loadView() override;
  void viewDidLoad() override;
};
