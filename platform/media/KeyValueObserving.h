#pragma once
// Key-value observation of the AV classes: an observer registers for a key path of an object
// with options (the new value with each change, the value at once) and a context of its own, and
// hears each change on the thread that made it (for the AV player, its loading thread, never main).
// With the value at once (KeyValueObservingOptionInitial) an observer hears that value exactly
// once, first, and after it only values that differ from the last it heard: a change made before
// the registration but told after it is not told again, whichever thread tells it.
// Observers are held weakly and must remove each registration before they go; once
// removeObserver has returned no call of that registration is running or will run.
//
//   item->addObserver(self, "status", media::KeyValueObservingOptionNew | media::KeyValueObservingOptionInitial,
//                     &kStatusContext);
//   ... observeValue("status", item.get(), change, &kStatusContext) ...
//   item->removeObserver(self, "status", &kStatusContext);

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/media/MetadataItem.h"

namespace media {

class PlayerItem;

enum KeyValueObservingOptions : unsigned {
  KeyValueObservingOptionNew = 0x01,
  KeyValueObservingOptionInitial = 0x04,
};

// A value a key path can have: a status or other integer, a rate, an item, timed metadata.
using KeyValue = std::variant<std::monostate, int, double, std::shared_ptr<PlayerItem>, std::vector<MetadataItem>>;

struct KeyValueChange {
  KeyValue newValue;     // with KeyValueObservingOptionNew; nothing otherwise
  bool initial = false;  // the value at registration (KeyValueObservingOptionInitial)
};

class KeyValueObserver {
public:
  virtual ~KeyValueObserver() = default;
  virtual void observeValue(const std::string& keyPath, const void* object, const KeyValueChange& change,
                            void* context) = 0;
};

class KeyValueObservable {
public:
  virtual ~KeyValueObservable() = default;

  // With KeyValueObservingOptionInitial the observer hears the value at registration on the
  // object's loading thread, or before the first change it hears, whichever comes first.
  void addObserver(const std::shared_ptr<KeyValueObserver>& observer, const std::string& keyPath, unsigned options,
                   void* context);
  // Removes one registration of exactly this observer, key path and context (nothing when none).
  void removeObserver(const KeyValueObserver* observer, const std::string& keyPath, void* context);
  // The registrations held.
  std::size_t observationCount() const;

protected:
  // The current value of a key path, for the initial report.
  virtual KeyValue valueForKey(const std::string& keyPath) const = 0;
  // Tells every observer of `keyPath` its new value, on the calling thread.
  void didChangeValueForKey(const std::string& keyPath);
  // Where the initial reports run: the object's loading thread (at once, by default).
  virtual void onLoadingThread(std::function<void()> work) { work(); }

private:
  struct Registration {
    std::weak_ptr<KeyValueObserver> observer;
    const KeyValueObserver* identity = nullptr;
    std::string keyPath;
    unsigned options = 0;
    void* context = nullptr;
    std::uint64_t id = 0;  // tells apart two registrations of the same observer, key path and context
    // With KeyValueObservingOptionInitial: the value the observer last heard (the value at
    // registration until a change is told), and whether that initial value is still to be told.
    std::optional<KeyValue> lastHeard;
    bool initialPending = false;
  };
  Registration* registrationWithId(std::uint64_t id);
  // Under `mutex_`.
  void tellInitialIfPending(Registration& registration);

  // Held while an observer is told, so that a removal waits for a call in progress.
  mutable std::recursive_mutex mutex_;
  std::vector<Registration> registrations_;
  std::uint64_t lastId_ = 0;
};

}  // namespace media
