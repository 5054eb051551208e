/*
 * Keeps the cache's files and their bookkeeping under one mutex: each call hashes its key to a
 * file name, and read and write first load the folder's listing, once. uses_ and entries_ stay in
 * step: uses_ orders names from least to most recently used, and entries_ maps each name to its
 * size and its place in that list. totalBytes_ is the entries' sizes plus strayBytes_, and
 * eviction takes names from the front of uses_.
 */
#include "platform/vendor/imagecache/DiskCache.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace imagecache {

namespace fs = std::filesystem;

// A non-negative whole number is the limit; a negative, non-integer or absent setting falls back,
// so -5 gives kDefaultDiskLimitBytes.
std::uint64_t DiskCache::limitBytes() {
  const ns::Value setting = ns::Settings::value(kDiskLimitSetting);
  if (setting.is_number_unsigned()) return setting.get<std::uint64_t>();
  if (setting.is_number_integer() && setting.get<std::int64_t>() >= 0) return setting.get<std::int64_t>();
  return kDefaultDiskLimitBytes;
}

// Runs once per cache. Entries are ordered by file time, oldest first, so the file touched longest
// ago is evicted first.
void DiskCache::loadLocked() {
  if (loaded_) return;
  loaded_ = true;
  struct Found {
    fs::file_time_type time;
    std::string name;
    std::uint64_t size;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored)) continue;
    const std::string name = it->path().filename().string();
    const std::uint64_t size = it->file_size(ignored);
    // Entry names are hex digests and hold no dot, so only they are entries.
    if (name.find('.') == std::string::npos) {
      found.push_back({it->last_write_time(ignored), name, size});
      continue;
    }
    // No write of this cache runs before it has looked: a temporary file is what a kill left.
    std::error_code removal;
    // A temporary that cannot be removed stays and is counted as a stray.
    if (ns::isInterruptedWrite(it->path()) && fs::remove(it->path(), removal)) continue;
    // Whatever else stays in the folder counts toward its cap.
    strayBytes_ += size;
  }
  totalBytes_ += strayBytes_;
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
  for (auto& file : found) {
    uses_.push_back(file.name);
    entries_[file.name] = {file.size, std::prev(uses_.end())};
    totalBytes_ += file.size;
  }
}

// Drops only the bookkeeping, not the file; an unknown name is a no-op.
void DiskCache::forgetLocked(const std::string& name) {
  auto entry = entries_.find(name);
  if (entry == entries_.end()) return;
  totalBytes_ -= entry->second.size;
  uses_.erase(entry->second.use);
  entries_.erase(entry);
}

// Stray bytes never leave totalBytes_, so strays above the limit can empty every entry.
void DiskCache::evictLocked(std::uint64_t limit) {
  while (totalBytes_ > limit && !uses_.empty()) {
    const std::string name = uses_.front();
    std::error_code ignored;
    fs::remove(folder_ / name, ignored);
    forgetLocked(name);
  }
}

std::optional<std::string> DiskCache::read(std::string_view key) {
  const std::string name = ns::sha256Hex(key);
  std::lock_guard lock(mutex_);
  loadLocked();
  auto bytes = ns::readFile(folder_ / name);
  // Forgotten first, so that a file gone from disk also leaves the bookkeeping.
  forgetLocked(name);
  if (!bytes) return std::nullopt;
  uses_.push_back(name);
  entries_[name] = {bytes->size(), std::prev(uses_.end())};
  totalBytes_ += bytes->size();
  std::error_code ignored;
  // The new time keeps this use in the order that loadLocked rebuilds after a restart.
  fs::last_write_time(folder_ / name, fs::file_time_type::clock::now(), ignored);
  return bytes;
}

bool DiskCache::write(std::string_view key, std::string_view bytes) {
  const std::string name = ns::sha256Hex(key);
  const std::uint64_t limit = limitBytes();
  std::lock_guard lock(mutex_);
  loadLocked();
  // An entry above the whole limit is refused before anything is written or evicted.
  if (bytes.size() > limit) return false;
  if (!ns::writeFileAtomically(folder_ / name, bytes)) {
    ns::log(ns::LogLevel::Warning, "***WebImageManager: could not store " + name);
    return false;
  }
  forgetLocked(name);
  uses_.push_back(name);
  entries_[name] = {bytes.size(), std::prev(uses_.end())};
  totalBytes_ += bytes.size();
  evictLocked(limit);
  return true;
}

// No load first: before the first load nothing is tracked, so only the file goes.
void DiskCache::remove(std::string_view key) {
  const std::string name = ns::sha256Hex(key);
  std::lock_guard lock(mutex_);
  std::error_code ignored;
  fs::remove(folder_ / name, ignored);
  forgetLocked(name);
}

}  // namespace imagecache
