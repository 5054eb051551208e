#pragma once
// What a stand-in for an outside SDK keeps of the calls made to it. The stand-ins exist so that
// tests can read what the application asked of them; in the shipped application nobody reads
// them, so each keeps only its most recent calls (kRecentCalls), and keeps every call only while
// keeping everything is switched on (the test environment switches it on for each test).
// Safe to use from any thread.
//
//   ns::CallRecord<Entry> entries_;
//   entries_.add(Entry{...});
//   std::vector<Entry> all = entries_.entries();   // oldest first

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace ns {

// Whether stand-ins keep every call from now on, rather than their most recent ones.
void setRecordAllCalls(bool all);
bool recordsAllCalls();

template <class Entry>
class CallRecord {
public:
  static constexpr std::size_t kRecentCalls = 64;

  void add(Entry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    if (!recordsAllCalls()) {
      while (entries_.size() > kRecentCalls) entries_.pop_front();
    }
  }
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
  }

private:
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
};

}  // namespace ns
