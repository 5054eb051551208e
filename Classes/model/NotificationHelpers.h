#pragma once
// An observer that runs its block for the first matching notification only, then removes itself
// from the centre and lets go of the block.

#include <functional>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"

namespace zarn {

// The helper observer: runs `callback` with the notification when one is set.
class TemporaryNotificationObserver {
public:
  std::function<void(const ns::Notification&)> callback;
  void handleNotification(const ns::Notification& notification) const;
};

// Observes `name` on `center` (only from `sender` when one is given) until the first match.
void addOneTimeObserverBlock(ns::NotificationCenter& center, const void* sender, std::string_view name,
                             std::function<void(const ns::Notification&)> callback);

}  // namespace zarn
