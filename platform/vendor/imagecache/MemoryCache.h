#pragma once
// Images in memory by text key, under a lock of their own (any thread may use it). Above `limit`
// entries the oldest stored go first.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ui {
class Image;
}

namespace imagecache {

class MemoryCache {
public:
  explicit MemoryCache(std::size_t limit) : limit_(limit) {}

  std::shared_ptr<ui::Image> get(const std::string& key) const;
  // Stores or replaces the entry; a missing image stores nothing.
  void put(const std::string& key, std::shared_ptr<ui::Image> image);
  void remove(const std::string& key);
  void clear();
  std::size_t limit() const { return limit_; }

private:
  const std::size_t limit_;
  mutable std::mutex mutex_;
  std::list<std::string> order_;  // oldest first
  std::unordered_map<std::string, std::pair<std::shared_ptr<ui::Image>, std::list<std::string>::iterator>> entries_;
};

}  // namespace imagecache
