#pragma once
// Notifications between objects, by name. Delivery is synchronous, on the posting thread, in the
// order observers were added. An observer lives as long as its token.

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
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
    const void* sender;
    NotificationHandler handler;
    std::shared_ptr<bool> alive;  // guarded by mutex_; false once removed
  };
  // Lets the observer table be searched with a string_view, without making a string per post.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::mutex mutex_;
  // The observers of each name, in the order they were added: a post looks at its own name only.
  std::unordered_map<std::string, std::vector<Observer>, NameHash, std::equal_to<>> observers_;
};

}  // namespace ns
