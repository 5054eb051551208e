#pragma once
// The map view's logo: the music map moves it out of the way of its own controls.

#include <memory>

namespace ui {
class View;
}

namespace zarn {

// The first direct subview of the map view that is a plain image view (not a subclass of one);
// nothing when there is none.
std::shared_ptr<ui::View> googleLogo(const ui::View& mapView);

}  // namespace zarn
