/*
 * Builds the volume view's route button and keeps its visibility in step with the showsRouteButton
 * flag and WirelessRoutes availability. updateRouteButton is the one place that decides
 * visibility; it runs at construction, on each availability notification, when the flag changes
 * and on layout. A tap opens an action sheet whose choice reaches WirelessRoutes through a shared
 * delegate.
 */
#include "platform/media/VolumeView.h"

#include "platform/foundation/Callbacks.h"
#include "platform/media/WirelessRoutes.h"
#include "platform/ui/Device.h"

namespace media {

namespace {

// The route picker's answer: the device (its first button) or the wireless route.
class RoutePickerAnswer : public ui::ActionSheetDelegate {
public:
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override {
    // Cancel leaves the picked route as it was; any other button picks wireless only when its
    // title is the wireless route's name, so the device's model button picks the device.
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    WirelessRoutes::pickWirelessRoute(sheet.buttonTitleAtIndex(buttonIndex) == kWirelessRouteName);
  }
};

}  // namespace

VolumeView::VolumeView(ui::Rect frame)
    : ui::View(frame),
      routeButton_(ui::Button::create(ui::Rect(0, 0, kRouteButtonSize, kRouteButtonSize))),
      routePicker_(std::make_shared<RoutePickerAnswer>()) {
  routeButton_->setAccessibilityLabel("AirPlay");
  routeButton_->addTarget(
      this, [this](ui::Control&) { showRoutePicker(); }, ui::ControlEventTouchUpInside);
  addSubview(routeButton_);
  // Run once here so a view made while no route is available starts with its button hidden.
  updateRouteButton();
}

std::shared_ptr<VolumeView> VolumeView::create(ui::Rect frame) {
  auto view = std::make_shared<VolumeView>(frame);
  // Registered here rather than in the constructor because the binding needs the shared_ptr that
  // owns the finished view.
  view->routesObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      kWirelessRoutesAvailableDidChangeNotification, ns::bindWeak(view, &VolumeView::updateRouteButton));
  return view;
}

void VolumeView::setShowsRouteButton(bool shows) {
  showsRouteButton_ = shows;
  updateRouteButton();
}

void VolumeView::updateRouteButton() {
  const bool shown = showsRouteButton_ && WirelessRoutes::areAvailable();
  routeButton_->setHidden(!shown);
  routeButton_->setAlpha(shown ? 1 : 0);
}

void VolumeView::showRoutePicker() {
  // Checked again because the route can go away after the button was last updated; nothing is
  // shown or counted then.
  if (!WirelessRoutes::areAvailable()) return;
  ++routePickerShown_;
  auto picker = ui::ActionSheet::create("", routePicker_);
  picker->addButtonWithTitle(ui::Device::currentDevice().model());
  picker->addButtonWithTitle(std::string(kWirelessRouteName));
  // Buttons go device model (0), wireless route (1), Cancel (2); the delegate goes by titles,
  // except for Cancel, which it finds by index.
  picker->setCancelButtonIndex(picker->addButtonWithTitle("Cancel"));
  picker->showInView(shared_from_this());
}

ui::Size VolumeView::sizeThatFits(ui::Size size) const {
  // With the slider the asked width is kept, so 300 × 100 gives 300 × 40; without it the button's
  // 40 × 40.
  if (showsVolumeSlider_) return ui::Size{size.width, kRouteButtonSize};
  return ui::Size{kRouteButtonSize, kRouteButtonSize};
}

void VolumeView::layoutSubviews() {
  updateRouteButton();
  routeButton_->setCenter({bounds().midX(), bounds().midY()});
}

}  // namespace media
