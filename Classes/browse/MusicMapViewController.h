#pragma once
// The music map of videos trending around a place (menu entry 6). Not built yet: this stand-in says so on screen and in
// the log.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class MusicMapViewController : public zarn::NotBuiltYetViewController {
public:
  MusicMapViewController();
  static std::shared_ptr<MusicMapViewController> create() { return std::make_shared<MusicMapViewController>(); }
};
