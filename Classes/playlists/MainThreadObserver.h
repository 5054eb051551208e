#pragma once
// Observing the playlist store from a screen. The store may post from its synchronisation
// thread; the screen's handler runs on the main thread all the same, and only while the screen
// lives (the token goes with the screen, and a post already on its way to the main thread finds
// the screen gone and does nothing).

#include <memory>
#include <string_view>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

namespace zarn {

template <class Screen>
ns::ObserverToken observeOnMainThread(std::string_view name, std::weak_ptr<Screen> screen, void (Screen::*handler)()) {
  return ns::NotificationCenter::defaultCenter().addObserver(name, [screen, handler](const ns::Notification&) {
    auto run = ns::bindWeak(screen, handler);
    if (ns::isMainThread()) {
      run();
    } else {
      ns::dispatchMain(run);
    }
  });
}

}  // namespace zarn
