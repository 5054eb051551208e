/*
 * Keeps up to limit_ images under one mutex: order_ lists keys in insertion order, and entries_
 * maps each key to its image and its place in order_, so remove unlinks it directly.
 */
#include "platform/vendor/imagecache/MemoryCache.h"

#include <iterator>

namespace imagecache {

std::shared_ptr<ui::Image> MemoryCache::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : found->second.first;
}

void MemoryCache::put(const std::string& key, std::shared_ptr<ui::Image> image) {
  if (!image) return;
  std::lock_guard lock(mutex_);
  // Replacing keeps the key's place in order_; it does not count as newer.
  if (auto found = entries_.find(key); found != entries_.end()) {
    found->second.first = std::move(image);
    return;
  }
  order_.push_back(key);
  entries_.emplace(key, std::make_pair(std::move(image), std::prev(order_.end())));
  // With limit 3, a fourth key evicts the first stored; a limit of 0 evicts each new entry at
  // once.
  while (entries_.size() > limit_) {
    entries_.erase(order_.front());
    order_.pop_front();
  }
}

void MemoryCache::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(key);
  if (found == entries_.end()) return;
  order_.erase(found->second.second);
  entries_.erase(found);
}

void MemoryCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  order_.clear();
}

}  // namespace imagecache
