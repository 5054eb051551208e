#pragma once
// The paged list of artists (menu entry 2). Not built yet: this stand-in says so on screen and in the log.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class ArtistViewController : public zarn::NotBuiltYetViewController {
public:
  ArtistViewController();
  static std::shared_ptr<ArtistViewController> create() { return std::make_shared<ArtistViewController>(); }
};
