/*
 * Answers the base screens' host interface from the application delegate, held weakly, and from
 * the TV coordinator singleton. Each delegate-backed query gives false, null or nothing once the
 * delegate is gone.
 */
#include "Classes/application/AppScreenHost.h"

#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/shell/QXAlertCenter.h"
#include "Classes/shell/TVBarHost.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "platform/ui/NavigationController.h"

void AppScreenHost::install(std::weak_ptr<ZarnAppDelegate> delegate) {
  BaseScreenHost::install(std::make_shared<AppScreenHost>(std::move(delegate)));
}

bool AppScreenHost::isInternetReachable() {
  const auto delegate = delegate_.lock();
  return delegate && delegate->isInternetReachable();
}

void AppScreenHost::hideQXAlertModalView() {
  if (const auto delegate = delegate_.lock()) delegate->hideQXAlertModalView();
}

// The menu container is taken to be the first controller on the root navigation stack. An empty
// stack gives null, and so does a first controller that is not a TVBarHost, through the failed
// cast.
std::shared_ptr<TVBarHost> AppScreenHost::menuContainer() {
  const auto delegate = delegate_.lock();
  const auto nav = delegate ? delegate->myRootNav() : nullptr;
  if (!nav || nav->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<TVBarHost>(nav->viewControllers().front());
}

bool AppScreenHost::isZarnTVLegit() { return ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit(); }

double AppScreenHost::pullUpBarHeight() { return ZarnTVCoordinator::defaultCoordinator().pullUpBarHeight(); }
