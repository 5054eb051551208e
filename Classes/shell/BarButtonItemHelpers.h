#pragma once
// A bar button item made from one plain image (the platform bar item's "ZarnHelper" category): a
// custom button with the image as its background, sized to it, inside a container of the image's
// size; touch-up inside sends the action. The button shows no text, so `label` is what a person is
// told it is (its accessibility label).

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"

namespace zarn {

std::shared_ptr<ui::BarButtonItem> barButtonItemWithImage(std::shared_ptr<ui::Image> image, std::string label,
                                                          const void* target, ui::Control::Action action);

}  // namespace zarn
