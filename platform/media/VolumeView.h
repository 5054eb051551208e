#pragma once
// The system's volume view as the player's controls use it: a route button, shown while the view
// shows its route button and a wireless route is available (WirelessRoutes, followed as it changes),
// and a volume slider, which has nothing to set here. The route button is named "AirPlay", as the
// system names it; a tap on it shows the route picker, a sheet listing the device (by its model)
// and the wireless route with Cancel, whose choice WirelessRoutes keeps. Main thread only.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace media {

class VolumeView : public ui::View {
public:
  static constexpr double kRouteButtonSize = 40;

  explicit VolumeView(ui::Rect frame = {});
  static std::shared_ptr<VolumeView> create(ui::Rect frame = {});

  bool showsRouteButton() const { return showsRouteButton_; }
  void setShowsRouteButton(bool shows);
  bool showsVolumeSlider() const { return showsVolumeSlider_; }
  void setShowsVolumeSlider(bool shows) { showsVolumeSlider_ = shows; }
  std::shared_ptr<ui::Button> routeButton() const { return routeButton_; }
  // How many times a tap on the route button showed the route picker.
  int routePickerShown() const { return routePickerShown_; }

  // Only the route button showing: the button's size; otherwise the width asked for.
  ui::Size sizeThatFits(ui::Size size) const override;
  void layoutSubviews() override;

private:
  void updateRouteButton();
  void showRoutePicker();
  std::shared_ptr<ui::Button> routeButton_;
  ns::ObserverToken routesObserver_;
  std::shared_ptr<ui::ActionSheetDelegate> routePicker_;
  bool showsRouteButton_ = true;
  bool showsVolumeSlider_ = true;
  int routePickerShown_ = 0;
};

}  // namespace media
