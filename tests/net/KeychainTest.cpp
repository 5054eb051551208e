/*
 * Checks the keychain's generic-password store inside the test environment's home, where items
 * keyed by service and account are kept in an item file with a separate key file beside it. The
 * static Keychain calls add, read, update, set and delete items and report a KeychainStatus.
 * Several tests rewrite the item file between calls, swapping sealed values, duplicating items,
 * leaving stray temporary files or damage, to show what the next call does with a file it did not
 * write itself. The restart test copies the two files into a second environment to show that both
 * are needed to open a secret.
 */
#include "platform/system/Keychain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sys::Keychain;
using sys::KeychainStatus;

class KeychainTest : public zarn::test::EnvironmentTest {
protected:
  // The paths the store is expected at; the tests read and rewrite these files directly rather
  // than going through Keychain.
  std::filesystem::path file() const { return env.home() / "Library" / "keychain.json"; }
  std::filesystem::path keyFile() const { return env.home() / "Library" / "keychain.key"; }
};

TEST_F(KeychainTest, AddsReadsUpdatesAndDeletesItems) {
  EXPECT_EQ(Keychain::addGenericPassword("com.zarn.app", "listener", "first"), KeychainStatus::Success);
  // A second add for the same service and account is refused and keeps the first secret, while the
  // same account under another service is a separate item.
  EXPECT_EQ(Keychain::addGenericPassword("com.zarn.app", "listener", "again"), KeychainStatus::DuplicateItem);
  EXPECT_EQ(Keychain::addGenericPassword("other.service", "listener", "other"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "listener"), "first");

  EXPECT_EQ(Keychain::updateGenericPassword("com.zarn.app", "listener", "second"), KeychainStatus::Success);
  // Update changes only items that exist, whereas set, below, creates a missing item.
  EXPECT_EQ(Keychain::updateGenericPassword("com.zarn.app", "nobody", "x"), KeychainStatus::ItemNotFound);
  EXPECT_EQ(Keychain::setGenericPassword("com.zarn.app", "newcomer", "third"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "listener"), "second");
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "newcomer"), "third");
  EXPECT_EQ(Keychain::genericPassword("other.service", "listener"), "other");

  EXPECT_EQ(Keychain::deleteGenericPassword("com.zarn.app", "listener"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::deleteGenericPassword("com.zarn.app", "listener"), KeychainStatus::ItemNotFound);
  // The status starts as Success, so the check below shows that the failed read wrote ItemNotFound
  // into it.
  KeychainStatus status = KeychainStatus::Success;
  EXPECT_FALSE(Keychain::genericPassword("com.zarn.app", "listener", &status));
  EXPECT_EQ(status, KeychainStatus::ItemNotFound);
  // An empty service name is refused before anything is stored.
  EXPECT_EQ(Keychain::addGenericPassword("", "listener", "x"), KeychainStatus::BadParameter);
}

TEST_F(KeychainTest, ItemsLiveInAnOwnerOnlyFileThatSurvivesARestart) {
  ASSERT_EQ(Keychain::setGenericPassword("com.zarn.app", "listener", "p@ss w0rd"), KeychainStatus::Success);

  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  // Only the permission bits are compared: read and write for the owner, nothing for anyone else.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  const auto saved = ns::readFile(file());
  const auto key = ns::readFile(keyFile());
  ASSERT_TRUE(saved && key);
  // The secret must not appear as plain text in the item file.
  EXPECT_EQ(saved->find("p@ss w0rd"), std::string::npos);
  ASSERT_EQ(::stat(keyFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);

  zarn::test::TestEnvironment restarted;  // a fresh process state, another home
  ASSERT_TRUE(ns::writeFileAtomically(restarted.home() / "Library" / "keychain.json", *saved, true));
  // With only the item file copied into the new home, the read fails; once the key file is copied
  // too, the same secret opens.
  EXPECT_FALSE(Keychain::genericPassword("com.zarn.app", "listener")) << "the item file alone opens nothing";
  ASSERT_TRUE(ns::writeFileAtomically(restarted.home() / "Library" / "keychain.json", *saved, true));
  ASSERT_TRUE(ns::writeFileAtomically(restarted.home() / "Library" / "keychain.key", *key, true));
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "listener"), "p@ss w0rd");
  EXPECT_FALSE(restarted.logs().contains("p@ss w0rd"));
}

TEST_F(KeychainTest, SecretsStoredInClearAreSealedOnTheNextRead) {
  ASSERT_TRUE(ns::writeFileAtomically(
      file(), R"({"version": 1, "items": [{"service": "s", "account": "a", "secret": "old clear"}]})", true));
  // A secret found in clear is still returned, and the read rewrites the file sealed, so the clear
  // text is gone while the second read still opens it.
  EXPECT_EQ(Keychain::genericPassword("s", "a"), "old clear");
  const auto text = ns::readFile(file());
  EXPECT_EQ(text->find("old clear"), std::string::npos) << *text;
  EXPECT_EQ(Keychain::genericPassword("s", "a"), "old clear");
}

TEST_F(KeychainTest, ASealedSecretMovedToAnotherItemDoesNotOpen) {
  ASSERT_EQ(Keychain::setGenericPassword("s", "ann", "ann's"), KeychainStatus::Success);
  ASSERT_EQ(Keychain::setGenericPassword("s", "bob", "bob's"), KeychainStatus::Success);
  auto document = ns::readJSON(*ns::readFile(file())).value;
  // Each sealed value is bound to its own item, so after the swap ann's read fails and is logged
  // rather than returning bob's secret.
  std::swap(document["items"][0]["sealed"], document["items"][1]["sealed"]);
  ASSERT_TRUE(ns::writeFileAtomically(file(), ns::writeJSON(document), true));

  EXPECT_FALSE(Keychain::genericPassword("s", "ann"));
  EXPECT_TRUE(env.logs().contains("Keychain: the item file could not be read"));
}

// A file that holds one item twice reads as its first copy; an update or a delete takes every copy.
TEST_F(KeychainTest, AnItemHeldTwiceIsUpdatedAndDeletedWhole) {
  ASSERT_EQ(Keychain::setGenericPassword("s", "a", "first"), KeychainStatus::Success);
  ASSERT_EQ(Keychain::setGenericPassword("s", "other", "kept"), KeychainStatus::Success);
  auto document = ns::readJSON(*ns::readFile(file())).value;
  // itemNames counts every copy, so the duplicated item makes three names.
  document["items"].push_back(document["items"][0]);
  ASSERT_TRUE(ns::writeFileAtomically(file(), ns::writeJSON(document), true));
  ASSERT_EQ(Keychain::itemNames().size(), 3u);

  // The update replaces both copies with one item, bringing the count back to two.
  EXPECT_EQ(Keychain::updateGenericPassword("s", "a", "second"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::itemNames().size(), 2u);
  EXPECT_EQ(Keychain::genericPassword("s", "a"), "second");

  // The document still holds the file as it was before the update, so writing it puts back the
  // first secret with two more copies.
  document["items"].push_back(document["items"][0]);  // three copies of the first secret
  ASSERT_TRUE(ns::writeFileAtomically(file(), ns::writeJSON(document), true));
  EXPECT_EQ(Keychain::deleteGenericPassword("s", "a"), KeychainStatus::Success);
  EXPECT_FALSE(Keychain::genericPassword("s", "a"));
  ASSERT_EQ(Keychain::itemNames().size(), 1u);
  EXPECT_EQ(Keychain::genericPassword("s", "other"), "kept");
}

TEST_F(KeychainTest, LeftoversOfAnInterruptedWriteAreRemovedOnOpen) {
  ASSERT_EQ(Keychain::setGenericPassword("s", "a", "kept"), KeychainStatus::Success);
  // A temporary file named after the item file is removed on the next open; one belonging to
  // another file is left alone.
  const auto leftover = file().string() + ".tmp-12345";
  ASSERT_TRUE(ns::writeFileAtomically(leftover, "half a secret", true));
  const auto unrelated = file().parent_path() / "other.json.tmp-1";
  ASSERT_TRUE(ns::writeFileAtomically(unrelated, "not ours", true));

  EXPECT_EQ(Keychain::genericPassword("s", "a"), "kept");
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(std::filesystem::exists(unrelated));
}

TEST_F(KeychainTest, ADamagedFileIsSetAsideNotOverwritten) {
  ASSERT_TRUE(ns::writeFileAtomically(file(), "{ not json", true));
  EXPECT_FALSE(Keychain::genericPassword("com.zarn.app", "listener"));
  // After a failed read of the damaged file, a set still succeeds by starting a new file, and the
  // damaged text is kept aside under a "keychain.json.damaged-" name.
  EXPECT_EQ(Keychain::setGenericPassword("com.zarn.app", "listener", "fresh"), KeychainStatus::Success);
  EXPECT_EQ(Keychain::genericPassword("com.zarn.app", "listener"), "fresh");

  int asideFiles = 0;
  for (auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
    if (entry.path().filename().string().rfind("keychain.json.damaged-", 0) == 0) {
      ++asideFiles;
      EXPECT_EQ(ns::readFile(entry.path()), "{ not json");
    }
  }
  // Exactly one aside file, holding the damaged text unchanged.
  EXPECT_EQ(asideFiles, 1);
  EXPECT_TRUE(env.logs().contains("Keychain: the item file could not be read"));
}

}  // namespace
