#include "platform/foundation/Files.h"

#include "platform/foundation/Clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace ns {

namespace fs = std::filesystem;

fs::path ensureDirectory(const fs::path& folder) {
  std::error_code ec;
  // Errors are ignored: the folder is returned even when it could not be created.
  fs::create_directories(folder, ec);
  return folder;
}

bool isRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

fs::path homeDirectory() {
  // An empty variable counts as unset and falls through to the next choice.
  if (const char* home = std::getenv("ZARN_HOME"); home && *home) return ensureDirectory(home);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return ensureDirectory(fs::path(xdg) / "zarn");
  const char* user = std::getenv("HOME");
  // With HOME unset or empty this gives /tmp/.local/share/zarn.
  return ensureDirectory(fs::path(user && *user ? user : "/tmp") / ".local" / "share" / "zarn");
}

fs::path documentsDirectory() { return ensureDirectory(homeDirectory() / "Documents"); }
fs::path libraryDirectory() { return ensureDirectory(homeDirectory() / "Library"); }
fs::path cachesDirectory() { return ensureDirectory(libraryDirectory() / "Caches"); }

fs::path resourcesDirectory() {
  // Unlike the home folders, this one is never created.
  if (const char* dir = std::getenv("ZARN_RESOURCES"); dir && *dir) return dir;
  return fs::path(ZARN_SOURCE_DIR) / "Resources";
}

fs::path resourcePath(std::string_view name) { return resourcesDirectory() / fs::path(name); }

namespace {

constexpr std::string_view kTemporaryInfix = ".tmp-";

}  // namespace

bool writeFileAtomically(const fs::path& path, std::string_view bytes, bool ownerOnly) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::random_device random;
  // For example "settings.json.tmp-3141592".
  const fs::path temporary = path.string() + std::string(kTemporaryInfix) + std::to_string(random());
  // O_EXCL makes the open fail, not reuse the file, when that name already exists; the call then
  // returns false.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0644);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A zero-byte write counts as failure, so the loop cannot spin forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      written += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // The close runs even after a failed write or sync, so the descriptor is never leaked.
  ok = (::close(fd) == 0) && ok;
  // The rename comes only after the sync, so the target holds either its old bytes or all the new
  // ones.
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// Read with the system's calls: a file stream costs a buffer, its locale and a copy through a
// string stream, and the launch reads some forty small files (settings, resources, preferences,
// the network interfaces' state, cached pictures).
std::optional<std::string> readFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  struct stat status {};
  // The size only sizes the buffer; reading still runs to end of file, which also covers files
  // that report zero.
  if (::fstat(fd, &status) == 0 && status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return bytes;
}

void removeInterruptedWrites(const fs::path& path) {
  const std::string prefix = path.filename().string() + std::string(kTemporaryInfix);
  std::error_code ec;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // An error opening or advancing the iterator ends the scan silently.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(prefix) && name.size() > prefix.size()) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

bool isInterruptedWrite(const fs::path& file) {
  const std::string name = file.filename().string();
  const auto at = name.rfind(kTemporaryInfix);
  // "a.json.tmp-42" matches; ".tmp-42" (nothing before) and "a.tmp-" (nothing after) do not.
  return at != std::string::npos && at > 0 && at + kTemporaryInfix.size() < name.size();
}

void removeInterruptedWritesIn(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (isInterruptedWrite(it->path())) fs::remove(it->path(), ignored);
  }
}

std::optional<fs::path> moveDamagedFileAside(const fs::path& path) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::current().now().time_since_epoch()).count();
  const std::string base = path.string() + ".damaged-" + std::to_string(seconds);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path target = attempt == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
    std::error_code ec;
    // symlink_status counts a dangling link as a taken name; after 100 taken names the result is
    // nullopt.
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    fs::rename(path, target, ec);
    // A failed rename gives up at once rather than trying the next name.
    if (ec) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

}  // namespace ns
