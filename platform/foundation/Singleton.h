#pragma once
// Process-wide singletons are created on first use and kept for the process. Each one registers a
// reset here so that the test environment can start every test from a clean slate. Process-wide
// hooks and overrides are ProcessHook values, put back to their first value by the same reset.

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
  // The instance if there is one, never creating it: for threads that must not bring one into being
  // while the holder is reset.
  std::shared_ptr<T> existing() {
    std::lock_guard lock(mutex_);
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

// A process-wide value that code or tests replace (a hook, a handler, an override), read from any
// thread. It goes back to its first value whenever the singletons are reset, so that no test sees
// what another one installed.
//   ns::ProcessHook<std::function<void(Bar&)>>& orderHook() {
//     static ns::ProcessHook<std::function<void(Bar&)>> hook;
//     return hook;
//   }
template <class T>
class ProcessHook {
public:
  explicit ProcessHook(T initial = T{}) : initial_(initial), value_(std::move(initial)) {
    registerSingletonReset([this] { set(initial_); });
  }
  ProcessHook(const ProcessHook&) = delete;
  ProcessHook& operator=(const ProcessHook&) = delete;

  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }
  // A copy, so that the caller may run it without holding the lock.
  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

private:
  const T initial_;
  mutable std::mutex mutex_;
  T value_;
};

}  // namespace ns
