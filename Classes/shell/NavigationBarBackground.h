#pragma once
// A background image for a navigation bar on every supported system (the platform bar's
// "BarBackgroundImage" category). From 5.0 the bar's own background image is set. Before 5.0 an
// image view tagged 6183746 is inserted at the back, once (a later image does not replace it), and
// it stays behind every view the bar gets afterwards.

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"

namespace zarn {

void setBackgroundImage(ui::NavigationBar& bar, std::shared_ptr<ui::Image> image);

// Keeps the tagged background view of every navigation bar at the back after each insertion or
// re-ordering of its subviews. setBackgroundImage installs it at each use, so that it is back after
// the process-wide hooks were reset.
void installNavigationBarBackgroundOrdering();

}  // namespace zarn
