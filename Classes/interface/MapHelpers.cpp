/*
 * Finds the map's logo by its type: the first direct subview whose dynamic type is exactly
 * ui::ImageView.
 */
#include "Classes/interface/MapHelpers.h"

#include <typeinfo>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace zarn {

std::shared_ptr<ui::View> googleLogo(const ui::View& mapView) {
  for (const auto& subview : mapView.subviews()) {
    if (!subview) continue;
    const ui::View& view = *subview;
    // Comparing typeid rejects subclasses of ImageView, which a dynamic_cast would accept.
    if (typeid(view) == typeid(ui::ImageView)) return subview;
  }
  return nullptr;
}

}  // namespace zarn
