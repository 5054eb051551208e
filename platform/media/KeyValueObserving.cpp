#include "platform/media/KeyValueObserving.h"

#include <algorithm>

namespace media {

void KeyValueObservable::addObserver(const std::shared_ptr<KeyValueObserver>& observer, const std::string& keyPath,
                                     unsigned options, void* context) {
  if (!observer) return;
  const bool initial = (options & KeyValueObservingOptionInitial) != 0;
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    id = ++lastId_;
    Registration registration{observer, observer.get(), keyPath, options, context, id};
    // The value at registration is read under the same lock as changes are told, so that no change
    // falls between the two: the initial report carries it, and a change that brings it again
    // (made before, told after) is not told a second time.
    if (initial) registration.lastHeard = valueForKey(keyPath);
    registration.initialPending = initial;
    registrations_.push_back(std::move(registration));
  }
  if (!initial) return;
  onLoadingThread([this, id] {
    std::lock_guard lock(mutex_);
    // A removal before this ran silences it; a change told first has told the initial value already.
    if (auto* registration = registrationWithId(id)) tellInitialIfPending(*registration);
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
  // By id, looked up again before each call: an observer may remove registrations while it is told.
  std::vector<std::uint64_t> ids;
  for (const auto& registration : registrations_) {
    if (registration.keyPath == keyPath) ids.push_back(registration.id);
  }
  for (const auto id : ids) {
    auto* registration = registrationWithId(id);
    if (!registration) continue;
    tellInitialIfPending(*registration);
    registration = registrationWithId(id);
    if (!registration) continue;
    KeyValue value = valueForKey(keyPath);
    if (registration->lastHeard) {
      if (*registration->lastHeard == value) continue;
      registration->lastHeard = value;
    }
    auto observer = registration->observer.lock();
    if (!observer) continue;
    KeyValueChange change;
    if ((registration->options & KeyValueObservingOptionNew) != 0) change.newValue = std::move(value);
    const auto context = registration->context;
    observer->observeValue(keyPath, this, change, context);
  }
}

KeyValueObservable::Registration* KeyValueObservable::registrationWithId(std::uint64_t id) {
  const auto found =
      std::find_if(registrations_.begin(), registrations_.end(), [id](const Registration& r) { return r.id == id; });
  return found == registrations_.end() ? nullptr : &*found;
}

void KeyValueObservable::tellInitialIfPending(Registration& registration) {
  if (!registration.initialPending) return;
  registration.initialPending = false;
  auto observer = registration.observer.lock();
  if (!observer) return;
  KeyValueChange change;
  change.initial = true;
  if ((registration.options & KeyValueObservingOptionNew) != 0 && registration.lastHeard) {
    change.newValue = *registration.lastHeard;
  }
  const std::string keyPath = registration.keyPath;
  const auto context = registration.context;
  observer->observeValue(keyPath, this, change, context);
}

}  // namespace media
