#include "platform/media/KeyValueObserving.h"

#include <algorithm>

namespace media {

void KeyValueObservable::addObserver(const std::shared_ptr<KeyValueObserver>& observer, const std::string& keyPath,
                                     unsigned options, void* context) {
  if (!observer) return;
  {
    std::lock_guard lock(mutex_);
    registrations_.push_back({observer, observer.get(), keyPath, options, context});
  }
  if ((options & KeyValueObservingOptionInitial) == 0) return;
  std::weak_ptr<KeyValueObserver> weak = observer;
  onLoadingThread([this, weak, keyPath, options, context] {
    std::lock_guard lock(mutex_);
    // Only while the registration is still held: a removal before this ran silences it.
    const bool held = std::any_of(registrations_.begin(), registrations_.end(), [&](const Registration& r) {
      return r.identity == weak.lock().get() && r.keyPath == keyPath && r.context == context;
    });
    auto target = weak.lock();
    if (!held || !target) return;
    KeyValueChange change;
    change.initial = true;
    if ((options & KeyValueObservingOptionNew) != 0) change.newValue = valueForKey(keyPath);
    target->observeValue(keyPath, this, change, context);
  });
}

void KeyValueObservable::removeObserver(const KeyValueObserver* observer, const std::string& keyPath, void* context) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& r) {
    return r.identity == observer && r.keyPath == keyPath && r.context == context;
  });
  if (found != registrations_.end()) registrations_.erase(found);
}

std::size_t KeyValueObservable::observationCount() const {
  std::lock_guard lock(mutex_);
  return registrations_.size();
}

void KeyValueObservable::didChangeValueForKey(const std::string& keyPath) {
  std::lock_guard lock(mutex_);
  const auto registrations = registrations_;
  for (const auto& registration : registrations) {
    if (registration.keyPath != keyPath) continue;
    auto observer = registration.observer.lock();
    if (!observer) continue;
    KeyValueChange change;
    if ((registration.options & KeyValueObservingOptionNew) != 0) change.newValue = valueForKey(keyPath);
    observer->observeValue(keyPath, this, change, registration.context);
  }
}

}  // namespace media
