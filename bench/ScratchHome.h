#pragma once
// A private application home ($ZARN_HOME) for as long as the object lives: made under /tmp,
// removed at the end, and the home before it put back (or none, if there was none). The
// program keeps one for its whole run, so that no benchmark writes into the real home.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace bench {

class ScratchHome {
public:
  explicit ScratchHome(const std::string& name = "zarn-bench") {
    if (const char* before = ::getenv("ZARN_HOME")) before_ = before;
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
    if (ready()) ::setenv("ZARN_HOME", path_.c_str(), 1);
  }
  ~ScratchHome() {
    if (!ready()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (before_) {
      ::setenv("ZARN_HOME", before_->c_str(), 1);
    } else {
      ::unsetenv("ZARN_HOME");
    }
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  bool ready() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
  std::optional<std::string> before_;
};

}  // namespace bench
