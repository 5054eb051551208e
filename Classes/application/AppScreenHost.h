#pragma once
// The application's side of what the base table screens ask of it: the delegate's internet check
// and HUD hiding, the menu container at the bottom of the root navigation controller, and the TV
// coordinator. Installed by the delegate at launch.

#include <memory>

#include "Classes/screens/BaseScreenHost.h"

class ZarnAppDelegate;

class AppScreenHost final : public BaseScreenHost {
public:
  explicit AppScreenHost(std::weak_ptr<ZarnAppDelegate> delegate) : delegate_(std::move(delegate)) {}
  static void install(std::weak_ptr<ZarnAppDelegate> delegate);

  bool isInternetReachable() override;
  void hideQXAlertModalView() override;
  std::shared_ptr<TVBarHost> menuContainer() override;
  bool isZarnTVLegit() override;
  double pullUpBarHeight() override;

private:
  std::weak_ptr<ZarnAppDelegate> delegate_;
};
