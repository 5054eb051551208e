#pragma once
// Process-wide singletons are created on first use and kept for the process. Each one registers a
// reset here so that the test environment can start every test from a clean slate.

#include <functional>
#include <memory>
#include <mutex>

namespace ns {

void registerSingletonReset(std::function<void()> reset);
// Drops every singleton (latest registered first). Tests only.
void resetAllSingletons();

// Holds one lazily created instance of T.
//   ZMRequestManager& ZMRequestManager::defaultManager() {
//     static ns::SingletonHolder<ZMRequestManager> holder;
//     return holder.get();
//   }
template <class T>
class SingletonHolder {
public:
  using Factory = std::function<std::shared_ptr<T>()>;
  explicit SingletonHolder(Factory factory = [] { return std::make_shared<T>(); }) : factory_(std::move(factory)) {
    registerSingletonReset([this] { reset(); });
  }
  T& get() { return *shared(); }
  std::shared_ptr<T> shared() {
    std::lock_guard lock(mutex_);
    if (!instance_) instance_ = factory_();
    return instance_;
  }
  void reset() {
    std::shared_ptr<T> old;
    {
      std::lock_guard lock(mutex_);
      old.swap(instance_);
    }
  }

private:
  Factory factory_;
  std::mutex mutex_;
  std::shared_ptr<T> instance_;
};

}  // namespace ns
