#pragma once
// The home screen: the featured carousel (menu entry 0). Not built yet: this stand-in says so on screen and in the log.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class ZarnHomeViewController : public zarn::NotBuiltYetViewController {
public:
  ZarnHomeViewController();
  static std::shared_ptr<ZarnHomeViewController> create() { return std::make_shared<ZarnHomeViewController>(); }
};
