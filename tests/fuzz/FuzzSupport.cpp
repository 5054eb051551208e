#include "tests/fuzz/FuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <signal.h>
#include <unistd.h>

namespace zarn::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHomePrefix = "zarn-fuzz-";

// Removes the homes that runs ended by a crash left behind (their process is gone): they live in
// memory.
void removeHomesOfEndedRuns(const fs::path& parent) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kHomePrefix)) continue;
    const long pid = std::strtol(name.c_str() + kHomePrefix.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
  }
}

}  // namespace

fs::path preparePrivateHome() {
  std::error_code ec;
  const fs::path parent = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  removeHomesOfEndedRuns(parent);
  const fs::path home = parent / (std::string(kHomePrefix) + std::to_string(::getpid()));
  fs::remove_all(home, ec);
  fs::create_directories(home);
  ::setenv("ZARN_HOME", home.c_str(), 1);
  // Quiet unless the one replaying an input asks for the log (ZARN_LOG_LEVEL=debug).
  ::setenv("ZARN_LOG_LEVEL", "off", 0);
  // The home goes with the process; one a crash left goes when the next run starts.
  static const fs::path kept = home;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(kept, ignored);
  });
  return home;
}

void emptyFolder(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

std::vector<std::string_view> pieces(std::string_view input, std::size_t count) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < count) {
    const std::size_t end = input.find('\n');
    if (end == std::string_view::npos) break;
    out.push_back(input.substr(0, end));
    input.remove_prefix(end + 1);
  }
  out.push_back(input);
  out.resize(count);
  return out;
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: property broken: %s\n", what);
  std::abort();
}

}  // namespace zarn::fuzz
