#include "platform/system/Keychain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/foundation/Files.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sys::Keychain;
using sys::KeychainStatus;

class KeychainTest : public zarn::test::EnvironmentTest {
protected:
  std::filesystem::path file() const { return env.home() / "Library" / "keychain.json"; }
};

TEST_F(KeychainTest, AddsReadsUpdatesAndDeletesItems) {
  EXPECT_EQ(Keychain::addGenericPassword("com.zarn.app", "listener", "first"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::addGenericPassword("com.zarn.app", "listener", "again"), KeychainStatus::DuplicateItem);
  EXPECT_EQ(Keychain::addGenericPassword("other.service", "listener", "other"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "listener"), "first");

  EXPECT_EQ(Keychain::updateGenericPassword("com.zarn.app", "listener", "second"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::updateGenericPassword("com.zarn.app", "nobody", "x"), KeychainStatus::ItemNotFound);
  EXPECT_EQ(Keychain::setGenericPassword("com.zarn.app", "newcomer", "third"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "listener"), "second");
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "newcomer"), "third");
  EXPECT_EQ(Keychain::genericPassword("other.service", "listener"), "other");

  EXPECT_EQ(Keychain::deleteGenericPassword("com.zarn.app", "listener"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::deleteGenericPassword("com.zarn.app", "listener"), KeychainStatus::ItemNotFound);
  KeychainStatus status = KeychainStatus::Success;
  EXPECT_FALSE(Keychain::genericPassword("com.zarn.app", "listener", &status));
  EXPECT_EQ(status, KeychainStatus::ItemNotFound);
  EXPECT_EQ(Keychain::addGenericPassword("", "listener", "x"), KeychainStatus::BadParameter);
}

TEST_F(KeychainTest, ItemsLiveInAnOwnerOnlyFileThatSurvivesARestart) {
  ASSERT_EQ(Keychain::setGenericPassword("com.zarn.app", "listener", "p@ss w0rd"), KeychainStatus::Success);

  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);

  const auto saved = ns::readFile(file());
  zarn::test::TestEnvironment restarted;  // a fresh process state, another home
  ASSERT_TRUE(ns::writeFileAtomically(restarted.home() / "Library" / "keychain.json", *saved, true));
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "listener"), "p@ss w0rd");
  EXPECT_FALSE(restarted.logs().contains("p@ss w0rd"));
}

TEST_F(KeychainTest, ADamagedFileIsSetAsideNotOverwritten) {
  ASSERT_TRUE(ns::writeFileAtomically(file(), "{ not json", true));
  EXPECT_FALSE(Keychain::genericPassword("com.zarn.app", "listener"));
  EXPECT_EQ(Keychain::setGenericPassword("com.zarn.app", "listener", "fresh"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "listener"), "fresh");

  int asideFiles = 0;
  for (auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
    if (entry.path().filename().string().rfind("keychain.json.damaged-", 0) == 0) {
      ++asideFiles;
      EXPECT_EQ(ns::readFile(entry.path()), "{ not json");
    }
  }
  EXPECT_EQ(asideFiles, 1);
  EXPECT_TRUE(env.logs().contains("Keychain: the item file could not be read"));
}

}  // namespace
