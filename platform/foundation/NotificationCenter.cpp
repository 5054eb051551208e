/*
 * Keeps observers per name, each with a shared flag that says whether it is still registered.
 * addObserver returns a token whose closure holds that flag weakly and, when run, clears it and
 * erases the entry. post copies the matching observers under the mutex, then calls their handlers
 * with the mutex released, checking each flag first. A handler may therefore post, add or remove
 * observers without deadlock, and one removed during delivery is skipped.
 */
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

// The closure is moved out and cleared before it runs, so a reset reached again from inside it
// finds nothing to do.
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
    observers_[std::string(name)].push_back(Observer{sender, std::move(handler), alive});
  }
  // The token may outlive the center (singletons are reset between tests): hold it weakly.
  std::weak_ptr<bool> weakAlive = alive;
  return ObserverToken([this, weakAlive, name = std::string(name)] {
    auto flag = weakAlive.lock();
    if (!flag) return;
    std::lock_guard lock(mutex_);
    *flag = false;
    auto found = observers_.find(name);
    if (found == observers_.end()) return;
    auto& list = found->second;
    // Entries are matched by flag pointer, not by handler, so two observers with identical
    // handlers stay distinct.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Observer& o) { return o.alive == flag; }),
               list.end());
    if (list.empty()) observers_.erase(found);
  });
}

void NotificationCenter::post(std::string_view name, const void* sender, Value userInfo, std::any attachment) {
  post(Notification{std::string(name), sender, std::move(userInfo), std::move(attachment)});
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<Observer> matching;
  {
    std::lock_guard lock(mutex_);
    auto found = observers_.find(std::string_view(notification.name));
    if (found == observers_.end()) return;
    for (const auto& o : found->second) {
      if (!o.sender || o.sender == notification.sender) matching.push_back(o);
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
