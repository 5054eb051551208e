#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

#include "platform/foundation/Singleton.h"

namespace ns {

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    reset();
    remove_ = std::move(other.remove_);
    other.remove_ = nullptr;
  }
  return *this;
}

void ObserverToken::reset() {
  if (remove_) {
    auto remove = std::move(remove_);
    remove_ = nullptr;
    remove();
  }
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static SingletonHolder<NotificationCenter> holder;
  return holder.get();
}

ObserverToken NotificationCenter::addObserver(std::string_view name, NotificationHandler handler, const void* sender) {
  auto alive = std::make_shared<bool>(true);
  {
    std::lock_guard lock(mutex_);
    observers_.push_back(Observer{std::string(name), sender, std::move(handler), alive});
  }
  // The token may outlive the center (singletons are reset between tests): hold it weakly.
  std::weak_ptr<bool> weakAlive = alive;
  return ObserverToken([this, weakAlive] {
    auto flag = weakAlive.lock();
    if (!flag) return;
    std::lock_guard lock(mutex_);
    *flag = false;
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.alive == flag; }),
        observers_.end());
  });
}

void NotificationCenter::post(std::string_view name, const void* sender, Value userInfo, std::any attachment) {
  post(Notification{std::string(name), sender, std::move(userInfo), std::move(attachment)});
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<Observer> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& o : observers_) {
      if (o.name == notification.name && (!o.sender || o.sender == notification.sender)) {
        matching.push_back(o);
      }
    }
  }
  for (const auto& o : matching) {
    {
      // An observer removed by an earlier handler of this same post is not called.
      std::lock_guard lock(mutex_);
      if (!*o.alive) continue;
    }
    o.handler(notification);
  }
}

}  // namespace ns
