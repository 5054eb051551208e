#pragma once
// The process-wide in-memory cache of Facebook profile images, by text key. Every operation takes
// the cache's own lock, so any thread may use it. Entries are stored without a cost, so of the two
// limits only the count applies: above it the oldest entries go first. The platform may also evict
// at any time (removeAllObjects).

#include <memory>
#include <string>

#include "platform/vendor/imagecache/MemoryCache.h"

class ZMFacebookImageCache {
public:
  static constexpr std::size_t kCountLimit = 524288;
  static constexpr std::size_t kTotalCostLimit = 524288;

  static ZMFacebookImageCache& sharedInstance();

  std::shared_ptr<ui::Image> objectForKey(const std::string& key) const { return images_.get(key); }
  void setObject(std::shared_ptr<ui::Image> image, const std::string& key) { images_.put(key, std::move(image)); }
  void removeAllObjects() { images_.clear(); }

  std::size_t countLimit() const { return kCountLimit; }
  std::size_t totalCostLimit() const { return kTotalCostLimit; }

private:
  imagecache::MemoryCache images_{kCountLimit};
};
