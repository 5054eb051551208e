#pragma once
// The image cache's files: one per entry in a folder, named by the SHA-256 hex of the entry's key,
// written atomically. The folder holds at most limitBytes() in all: a store beyond it removes the
// entries used least recently first (a read is a use, and touches the file's time, so that the
// order survives a restart: what is on disk when the cache first looks is ordered by those times).
// When it first looks it also removes what writes interrupted by a kill left; any other file in
// the folder that is no entry counts toward the cap.
// Safe to use from any thread.

#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace imagecache {

// The setting that caps the folder, in bytes.
inline constexpr std::string_view kDiskLimitSetting = "imageCacheDiskLimitBytes";
inline constexpr std::uint64_t kDefaultDiskLimitBytes = 64ULL * 1024 * 1024;

class DiskCache {
public:
  explicit DiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::optional<std::string> read(std::string_view key);
  // False when the entry could not be written, or is larger than the whole limit.
  bool write(std::string_view key, std::string_view bytes);
  void remove(std::string_view key);

  // The setting, else kDefaultDiskLimitBytes.
  static std::uint64_t limitBytes();

private:
  struct Entry {
    std::uint64_t size = 0;
    std::list<std::string>::iterator use;
  };
  void loadLocked();
  void forgetLocked(const std::string& name);
  void evictLocked(std::uint64_t limit);

  const std::filesystem::path folder_;
  std::mutex mutex_;
  bool loaded_ = false;
  std::list<std::string> uses_;  // file names, least recently used first
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t totalBytes_ = 0;  // entries and strays
  std::uint64_t strayBytes_ = 0;  // files in the folder that are no entry
};

}  // namespace imagecache
