#pragma once
// The paged list of videos (menu entry 1). Not built yet: this stand-in says so on screen and in the log.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class VideoListViewController : public zarn::NotBuiltYetViewController {
public:
  VideoListViewController();
  static std::shared_ptr<VideoListViewController> create() { return std::make_shared<VideoListViewController>(); }
};
