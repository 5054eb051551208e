#pragma once
// Settings and info (menu entry 8). Not built yet: this stand-in says so on screen and in the log.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class SettingsAndInfoContainerViewController : public zarn::NotBuiltYetViewController {
public:
  SettingsAndInfoContainerViewController();
  static std::shared_ptr<SettingsAndInfoContainerViewController> create() {
    return std::make_shared<SettingsAndInfoContainerViewController>();
  }
};
