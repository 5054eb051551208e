#include "Classes/model/NotificationHelpers.h"

#include <atomic>
#include <memory>
#include <utility>

namespace zarn {

void TemporaryNotificationObserver::handleNotification(const ns::Notification& notification) const {
  if (callback) callback(notification);
}

void addOneTimeObserverBlock(ns::NotificationCenter& center, const void* sender, std::string_view name,
                             std::function<void(const ns::Notification&)> callback) {
  // The centre owns the registration, the registration owns the helper, and the helper holds only
  // the token of its own registration: once fired, dropping the token releases everything.
  struct Registration {
    TemporaryNotificationObserver observer;
    ns::ObserverToken token;
    std::atomic<bool> fired{false};
  };
  auto registration = std::make_shared<Registration>();
  registration->observer.callback = std::move(callback);
  registration->token = center.addObserver(
      name,
      [registration](const ns::Notification& notification) {
        if (registration->fired.exchange(true)) return;
        // Removed before the block runs, so a block that posts the same name is not run again.
        registration->token.reset();
        auto observer = std::exchange(registration->observer, {});
        observer.handleNotification(notification);
      },
      sender);
}

}  // namespace zarn
