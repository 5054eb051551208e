#pragma once
// The sign-in landing screen. Not built yet: this stand-in says so on screen and in the log.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class ZarnLoginViewController : public zarn::NotBuiltYetViewController {
public:
  ZarnLoginViewController();
  static std::shared_ptr<ZarnLoginViewController> create() { return std::make_shared<ZarnLoginViewController>(); }
};
