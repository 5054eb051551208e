#pragma once
// The list of shows (menu entry 3). Not built yet: this stand-in says so on screen and in the log.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class OriginalsViewController : public zarn::NotBuiltYetViewController {
public:
  OriginalsViewController();
  static std::shared_ptr<OriginalsViewController> create() { return std::make_shared<OriginalsViewController>(); }
};
