#pragma once
// Notifications between objects, by name. Delivery is synchronous, on the posting thread, in the
// order observers were added. An observer lives as long as its token.

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace ns {

struct Notification {
  std::string name;
  const void* sender = nullptr;  // identity only; never dereferenced by the center
  Value userInfo;                // plain data
  std::any attachment;           // an object handed along (a video, a controller), when any
};

using NotificationHandler = std::function<void(const Notification&)>;

// Removes its observer when destroyed or reset. Move-only.
class ObserverToken {
public:
  ObserverToken() = default;
  ObserverToken(ObserverToken&&) noexcept = default;
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken() { reset(); }

  void reset();
  explicit operator bool() const { return static_cast<bool>(remove_); }

private:
  friend class NotificationCenter;
  explicit ObserverToken(std::function<void()> remove) : remove_(std::move(remove)) {}
  std::function<void()> remove_;
};

class NotificationCenter {
public:
  static NotificationCenter& defaultCenter();

  // Observes `name`; with a sender, only notifications posted by that sender.
  [[nodiscard]] ObserverToken addObserver(std::string_view name, NotificationHandler handler,
                                          const void* sender = nullptr);
  void post(std::string_view name, const void* sender = nullptr, Value userInfo = nullptr, std::any attachment = {});
  void post(const Notification& notification);

private:
  struct Observer {
    std::string name;
    const void* sender;
    NotificationHandler handler;
    std::shared_ptr<bool> alive;  // guarded by mutex_; false once removed
  };
  std::mutex mutex_;
  std::vector<Observer> observers_;
};

}  // namespace ns
