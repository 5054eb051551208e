#pragma once
// The application around a base table screen, for tests: the internet is up unless a test takes it
// down, the TV coordinator decides whether the channel is offered (from the stored country), and a
// container records the TV bar being shown.

#include <memory>

#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/TVBarHost.h"
#include "Classes/tv/ZarnTVCoordinator.h"

namespace zarn::test {

struct RecordingTVBarHost : TVBarHost {
  int shown = 0;
  void hideZarnTVBar(bool, std::function<void()>) override {}
  void showZarnTVBar(bool, std::function<void()>) override { ++shown; }
};

struct ScreenHostDouble : BaseScreenHost {
  bool reachable = true;
  int hudHidden = 0;
  std::shared_ptr<RecordingTVBarHost> container = std::make_shared<RecordingTVBarHost>();

  bool isInternetReachable() override { return reachable; }
  void hideQXAlertModalView() override { ++hudHidden; }
  std::shared_ptr<TVBarHost> menuContainer() override { return container; }
  bool isZarnTVLegit() override { return ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit(); }
  double pullUpBarHeight() override { return ZarnTVCoordinator::defaultCoordinator().pullUpBarHeight(); }

  static std::shared_ptr<ScreenHostDouble> install() {
    auto host = std::make_shared<ScreenHostDouble>();
    BaseScreenHost::install(host);
    return host;
  }
};

}  // namespace zarn::test
