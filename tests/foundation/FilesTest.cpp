/*
 * Checks the file helpers against a test home folder. The application folders must be derived from
 * ZARN_HOME, XDG_DATA_HOME or HOME. writeFileAtomically must replace whole files, apply owner-only
 * modes and create missing parent folders. readFile must tell an empty file apart from a missing
 * file or a folder. A failed write must leave the old file and no temporary sibling behind.
 * ScopedFileSizeLimit makes a write fail partway, and namesIn lists a folder so that leftover
 * temporaries would show.
 */
#include "platform/foundation/Files.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using zarn::test::EnvironmentTest;
using zarn::test::ScopedEnvironmentVariable;

class FilesTest : public EnvironmentTest {
protected:
  // Sorted, so the comparisons do not depend on directory order. Every entry is listed, so a
  // leftover temporary file breaks the expected list.
  std::vector<std::string> namesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Makes every write past `bytes` fail with EFBIG for the life of the object, even for root.
class ScopedFileSizeLimit {
public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    // Saves the old limit for the destructor before anything changes.
    getrlimit(RLIMIT_FSIZE, &old_);
    // SIGXFSZ would end the process by default. Ignored, a write past the limit fails with EFBIG
    // instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Copying keeps the hard limit, so only the soft limit drops and it can be raised back.
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(FilesTest, TheApplicationFoldersLiveUnderTheHome) {
  EXPECT_EQ(ns::homeDirectory(), env.home());
  EXPECT_EQ(ns::documentsDirectory(), env.home() / "Documents");
  EXPECT_EQ(ns::libraryDirectory(), env.home() / "Library");
  EXPECT_EQ(ns::cachesDirectory(), env.home() / "Library" / "Caches");
  for (const char* folder : {"Documents", "Library", "Library/Caches"}) {
    EXPECT_TRUE(fs::is_directory(env.home() / folder)) << folder;
  }

  // With ZARN_HOME unset, the home falls back to XDG_DATA_HOME plus "zarn", and without that to
  // HOME plus ".local/share/zarn".
  ScopedEnvironmentVariable home("ZARN_HOME", std::nullopt);
  {
    ScopedEnvironmentVariable xdg("XDG_DATA_HOME", (env.home() / "xdg").string());
    EXPECT_EQ(ns::homeDirectory(), env.home() / "xdg" / "zarn");
  }
  ScopedEnvironmentVariable xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnvironmentVariable user("HOME", (env.home() / "user").string());
  EXPECT_EQ(ns::documentsDirectory(), env.home() / "user" / ".local" / "share" / "zarn" / "Documents");
}

TEST_F(FilesTest, AnAtomicWriteReplacesTheFileAndLeavesNoTemporaryFile) {
  const auto file = ns::documentsDirectory() / "user_playlists.plist";
  ASSERT_TRUE(ns::writeFileAtomically(file, "first"));
  // The 12-byte text holds a NUL, so the write must use the string's full length.
  ASSERT_TRUE(ns::writeFileAtomically(file, std::string("second\0bytes", 12)));
  EXPECT_EQ(ns::readFile(file), std::string("second\0bytes", 12));
  EXPECT_EQ(namesIn(ns::documentsDirectory()), std::vector<std::string>{"user_playlists.plist"});

  const auto secret = ns::libraryDirectory() / "keychain";
  ASSERT_TRUE(ns::writeFileAtomically(secret, "x", /*ownerOnly=*/true));
  struct stat info {};
  ASSERT_EQ(::stat(secret.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Missing parent folders are made by the write.
  EXPECT_TRUE(ns::writeFileAtomically(env.home() / "new" / "folder" / "file", "made"));
  EXPECT_EQ(ns::readFile(env.home() / "new" / "folder" / "file"), "made");
  EXPECT_FALSE(ns::readFile(env.home() / "absent"));
}

TEST_F(FilesTest, AReadGivesTheWholeFileAnEmptyOneAsEmptyAndNothingForAFolder) {
  std::string large(40000, 'a');
  // Every seventh byte becomes i % 251, which puts a NUL at offset 0 and high bytes later. A read
  // that stopped at a NUL or at a fixed buffer would differ.
  for (std::size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>(i % 251);
  const auto file = ns::documentsDirectory() / "large";
  ASSERT_TRUE(ns::writeFileAtomically(file, large));
  EXPECT_EQ(ns::readFile(file), large);

  ASSERT_TRUE(ns::writeFileAtomically(ns::documentsDirectory() / "empty", ""));
  EXPECT_EQ(ns::readFile(ns::documentsDirectory() / "empty"), "");
  EXPECT_FALSE(ns::readFile(ns::documentsDirectory()));
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const auto file = ns::documentsDirectory() / "user_playlists.plist";
  ASSERT_TRUE(ns::writeFileAtomically(file, "old contents"));
  {
    // With a 1024-byte limit, the 4096-byte write fails partway through.
    ScopedFileSizeLimit limit(1024);
    EXPECT_FALSE(ns::writeFileAtomically(file, std::string(4096, 'x')));
  }
  EXPECT_EQ(ns::readFile(file), "old contents");
  EXPECT_EQ(namesIn(ns::documentsDirectory()), std::vector<std::string>{"user_playlists.plist"});

  fs::create_directory(ns::documentsDirectory() / "folder");
  // A file cannot replace a folder. The folder stays and nothing else appears.
  EXPECT_FALSE(ns::writeFileAtomically(ns::documentsDirectory() / "folder", "cannot replace a folder"));
  EXPECT_EQ(namesIn(ns::documentsDirectory()), (std::vector<std::string>{"folder", "user_playlists.plist"}));
}

}  // namespace
