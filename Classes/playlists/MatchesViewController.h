#pragma once
// The artists matched from the device's music library (menu entry 5). Not built yet: this stand-in says so on screen
// and in the log.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class MatchesViewController : public zarn::NotBuiltYetViewController {
public:
  MatchesViewController();
  static std::shared_ptr<MatchesViewController> create() { return std::make_shared<MatchesViewController>(); }
};
