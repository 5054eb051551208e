#include "platform/media/VolumeView.h"

#include "platform/foundation/Callbacks.h"
#include "platform/media/WirelessRoutes.h"

namespace media {

VolumeView::VolumeView(ui::Rect frame)
    : ui::View(frame), routeButton_(ui::Button::create(ui::Rect(0, 0, kRouteButtonSize, kRouteButtonSize))) {
  routeButton_->addTarget(
      this, [this](ui::Control&) { ++routePickerShown_; }, ui::ControlEventTouchUpInside);
  addSubview(routeButton_);
  updateRouteButton();
}

std::shared_ptr<VolumeView> VolumeView::create(ui::Rect frame) {
  auto view = std::make_shared<VolumeView>(frame);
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

ui::Size VolumeView::sizeThatFits(ui::Size size) const {
  if (showsVolumeSlider_) return ui::Size{size.width, kRouteButtonSize};
  return ui::Size{kRouteButtonSize, kRouteButtonSize};
}

void VolumeView::layoutSubviews() {
  updateRouteButton();
  routeButton_->setCenter({bounds().midX(), bounds().midY()});
}

}  // namespace media
