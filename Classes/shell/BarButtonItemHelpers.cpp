/*
 * Builds a bar button item from an image: a custom button sized to the image, with the image as
 * its background, the label as its accessibility label and the action on touch-up inside, all
 * wrapped in a container view of the same size.
 */
#include "Classes/shell/BarButtonItemHelpers.h"

#include "platform/ui/Button.h"

namespace zarn {

std::shared_ptr<ui::BarButtonItem> barButtonItemWithImage(std::shared_ptr<ui::Image> image, std::string label,
                                                          const void* target, ui::Control::Action action) {
  // ui::sizeForControl sets the size that the button and its container share, placed at the
  // origin.
  const ui::Rect frame(ui::Point{}, ui::sizeForControl(image));
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setBackgroundImage(std::move(image), ui::ControlStateNormal);
  button->setFrame(frame);
  button->setAccessibilityLabel(std::move(label));
  button->addTarget(target, std::move(action), ui::ControlEventTouchUpInside);
  auto container = ui::View::create(frame);
  container->addSubview(button);
  return ui::BarButtonItem::withCustomView(container);
}

}  // namespace zarn
