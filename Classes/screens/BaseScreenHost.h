#pragma once
// What the base table screen asks of the application around it: the application delegate's
// internet check and HUD hiding, the menu container (the first controller of the root navigation
// controller, for its docked TV bar) and the TV coordinator's answers. Those live above the
// screens, so the application delegate installs its implementation at launch. Until one is
// installed (a test, a tool), the stand-in reads the platform's reachability monitor, hides the HUD
// box directly, knows no container and never offers the TV channel. Main thread only.

#include <memory>

class TVBarHost;

class BaseScreenHost {
public:
  virtual ~BaseScreenHost() = default;

  virtual bool isInternetReachable() = 0;
  virtual void hideQXAlertModalView() = 0;
  // The menu container, or null while there is none.
  virtual std::shared_ptr<TVBarHost> menuContainer() = 0;
  // Whether the TV channel is offered in the user's country.
  virtual bool isZarnTVLegit() = 0;
  // The docked TV bar's height.
  virtual double pullUpBarHeight() = 0;

  // The installed host, or the stand-in while none is installed.
  static std::shared_ptr<BaseScreenHost> current();
  // Reset with the singletons.
  static void install(std::shared_ptr<BaseScreenHost> host);
};
