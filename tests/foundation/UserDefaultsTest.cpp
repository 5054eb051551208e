/*
 * Tests the property-list store behind UserDefaults::standard(), whose file lives under the test
 * home at Library/Preferences/com.zarn.client.plist. Most tests write through the shared instance
 * and then call restart, which resets the singletons so that standard() reopens from disk. This
 * shows whether values, removals and refusals persist. Other tests cover how readings convert
 * between kinds, damaged files being moved aside, writes that fail and are retried by synchronize,
 * writers on several global queues at once, and temporary files left beside the store.
 */
#include "platform/foundation/UserDefaults.h"

#include <atomic>

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using zarn::test::EnvironmentTest;
using namespace std::chrono_literals;

class UserDefaultsTest : public EnvironmentTest {
protected:
  // The path where the standard store is expected to keep its file, under the test environment's
  // home.
  fs::path standardFile() const { return env.home() / "Library" / "Preferences" / "com.zarn.client.plist"; }

  // What a relaunch does: drop the store and open it again from disk.
  ns::UserDefaults& restart() {
    ns::resetAllSingletons();
    return ns::UserDefaults::standard();
  }

  // Lists every entry in the Preferences folder, so a test can check what the store leaves beside
  // its file, such as moved-aside damaged copies or temporary leftovers. The order is whatever
  // directory_iterator gives.
  std::vector<fs::path> filesNextToStore() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(standardFile().parent_path())) files.push_back(entry.path());
    return files;
  }
};

TEST_F(UserDefaultsTest, ValuesOfEveryKindSurviveARestartOfTheStore) {
  const ns::Value playlists = ns::Value::array({{{"id", "p1"}, {"videos", {"USUV71300001", "GBUM71201234"}}}});
  const ns::Value linked = {{"ann@example.com", "100042"}, {"saved", ns::dateValue(env.clock().now())}};
  // The explicit length of 8 keeps the embedded zero byte instead of ending the string there, and
  // the data must come back byte for byte.
  const std::string archive("\x00\x01keyed\xff", 8);
  {
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject("US", "country_code");
    defaults.setBool(true, "has_ever_logged_in_before");
    defaults.setInteger(2, "kLastFMState");
    defaults.setDouble(0.25, "volume");
    defaults.setDate(env.clock().now(), "kLastAuthenticationDateKey");
    defaults.setData(archive, "email-user");
    defaults.setObject(playlists, "my-playlists");
    defaults.setObject(linked, "linked_account_info");
  }
  auto& defaults = restart();
  EXPECT_EQ(defaults.stringForKey("country_code"), "US");
  EXPECT_TRUE(defaults.boolForKey("has_ever_logged_in_before"));
  EXPECT_EQ(defaults.integerForKey("kLastFMState"), 2);
  EXPECT_EQ(defaults.doubleForKey("volume"), 0.25);
  EXPECT_EQ(defaults.dateForKey("kLastAuthenticationDateKey"), env.clock().now());
  EXPECT_EQ(defaults.dataForKey("email-user"), archive);
  EXPECT_EQ(defaults.arrayForKey("my-playlists"), playlists);
  EXPECT_EQ(defaults.dictionaryForKey("linked_account_info"), linked);

  auto text = ns::readFile(standardFile());
  ASSERT_TRUE(text);
  // The file is written as an XML property list, with each date as a <date> element directly after
  // its key.
  EXPECT_EQ(text->rfind("<?xml", 0), 0u);
  EXPECT_NE(text->find("<key>kLastAuthenticationDateKey</key>\n\t<date>2026-01-01T12:00:00Z</date>"),
            std::string::npos);
}

TEST_F(UserDefaultsTest, ReadingsFollowThePlatform) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setObject("42", "numericText");
  defaults.setObject(7, "number");
  defaults.setObject(3.9, "real");
  defaults.setObject("YES", "yesText");
  defaults.setBool(true, "flag");
  defaults.setObject({1, 2}, "list");
  defaults.setDate(env.clock().now(), "date");
  struct Case {
    const char* key;
    std::optional<std::string> text;
    bool flag;
    std::int64_t integer;
    double real;
  };
  // Examples from the table: 3.9 reads as the integer 3 and as the text "3.9"; "YES" reads as true
  // but as the number 0; a bool reads as the text "1"; an array or a date gives no text, false and
  // 0.
  const Case cases[] = {
      {"absent", std::nullopt, false, 0, 0}, {"numericText", "42", true, 42, 42}, {"number", "7", true, 7, 7},
      {"real", "3.9", true, 3, 3.9},         {"yesText", "YES", true, 0, 0},      {"flag", "1", true, 1, 1},
      {"list", std::nullopt, false, 0, 0},   {"date", std::nullopt, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(defaults.stringForKey(c.key), c.text);
    EXPECT_EQ(defaults.boolForKey(c.key), c.flag);
    EXPECT_EQ(defaults.integerForKey(c.key), c.integer);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(c.key), c.real);
  }
  // Readings of a container, date or data return null or nothing when the stored value is of
  // another kind; they do not convert it.
  EXPECT_TRUE(defaults.objectForKey("absent").is_null());
  EXPECT_TRUE(defaults.arrayForKey("number").is_null());
  EXPECT_TRUE(defaults.dictionaryForKey("date").is_null());
  EXPECT_FALSE(defaults.dateForKey("number"));
  EXPECT_FALSE(defaults.dataForKey("numericText"));
}

TEST_F(UserDefaultsTest, RemovedKeysStayRemovedAfterARestart) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setObject("token-holder", "session_token");
  defaults.setObject("100042", "kSavedZarnID");
  defaults.setObject("US", "country_code");
  defaults.removeObjectForKey("session_token");
  // Setting a null Value removes the key, just as removeObjectForKey does, so neither key is
  // present after the restart.
  defaults.setObject(ns::Value(), "kSavedZarnID");
  auto& reopened = restart();
  EXPECT_FALSE(reopened.hasKey("session_token"));
  EXPECT_FALSE(reopened.hasKey("kSavedZarnID"));
  EXPECT_EQ(reopened.stringForKey("country_code"), "US");
}

TEST_F(UserDefaultsTest, AValueWithoutAPropertyListFormIsRefusedAndTheOldOneKept) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setObject({{"id", "1"}}, "kZarnTVSchedule");
  // A null inside a dictionary has no property list form, so setObject returns false, logs the
  // key, and keeps the earlier dictionary both in memory and on disk.
  EXPECT_FALSE(defaults.setObject({{"id", "2"}, {"subtitle", nullptr}}, "kZarnTVSchedule"));
  EXPECT_TRUE(env.logs().contains("UserDefaults: nothing stored under \"kZarnTVSchedule\""));
  EXPECT_EQ(restart().dictionaryForKey("kZarnTVSchedule"), (ns::Value{{"id", "1"}}));
}

TEST_F(UserDefaultsTest, SeveralKeysSetTogetherAreStoredRemovedOrRefusedEachAsAlone) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setObject("old", "removed");
  defaults.setObject("kept", "refused");
  const ns::Value saved = ns::dateValue(env.clock().now());
  // setObjects returns false because one entry is refused, yet each other entry is still applied:
  // the list and the date are stored, the null removes "removed", and "refused" keeps "kept".
  EXPECT_FALSE(defaults.setObjects({{"list", ns::Value::array({{{"id", 1}}})},
                                    {"saved", saved},
                                    {"removed", ns::Value()},
                                    {"refused", {{"subtitle", nullptr}}}}));
  EXPECT_TRUE(env.logs().contains("UserDefaults: nothing stored under \"refused\""));
  auto& reopened = restart();
  EXPECT_EQ(reopened.arrayForKey("list"), ns::Value::array({{{"id", 1}}}));
  EXPECT_EQ(reopened.dateForKey("saved"), ns::dateFromValue(saved));
  EXPECT_FALSE(reopened.hasKey("removed"));
  EXPECT_EQ(reopened.stringForKey("refused"), "kept");
  // An empty array is stored as an empty array; it is not treated like a null, which would remove
  // the key.
  EXPECT_TRUE(reopened.setObjects({{"list", ns::Value::array()}}));
  EXPECT_EQ(restart().arrayForKey("list"), ns::Value::array());
}

TEST_F(UserDefaultsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  // The four damaged files are XML cut off inside an element, a well-formed plist whose root is an
  // array rather than a dict, bytes that are no property list at all, and arrays nested 200000
  // deep.
  const std::string damaged[] = {
      "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>country_code</key>\n<str",
      "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><array><string>US</string></array></plist>",
      "\x01\x02 not a property list",
      "<plist>" +
          [] {
            std::string deep;
            for (int i = 0; i < 200000; ++i) deep += "<array>";
            return deep;
          }() +
          "</plist>",
  };
  for (const auto& bytes : damaged) {
    SCOPED_TRACE(bytes);
    // Removes the whole Preferences folder, so copies moved aside in the previous round are not
    // counted.
    fs::remove_all(standardFile().parent_path());
    ASSERT_TRUE(ns::writeFileAtomically(standardFile(), bytes));
    env.logs().clear();

    auto& defaults = restart();
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
    EXPECT_TRUE(env.logs().contains("UserDefaults: " + standardFile().string() + " is damaged"));
    const auto files = filesNextToStore();
    // The damaged file is renamed with the "damaged-" prefix and keeps its bytes unchanged. No new
    // store file appears until the first write.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("com.zarn.client.plist.damaged-", 0), 0u);
    EXPECT_EQ(ns::readFile(files[0]), bytes);

    defaults.setObject("CA", "country_code");
    EXPECT_EQ(restart().stringForKey("country_code"), "CA");
    // After one write the folder holds two files: the new store and the moved-aside copy.
    EXPECT_EQ(filesNextToStore().size(), 2u);
  }
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndRetriedBySynchronize) {
  const fs::path blocker = env.home() / "blocker";
  // A regular file at blocker means blocker/store.plist cannot be created, so every write fails.
  ASSERT_TRUE(ns::writeFileAtomically(blocker, "a file where a folder should be"));
  // This store is opened on its own path, outside the singleton, and lives until the end of the
  // test.
  ns::UserDefaults defaults(blocker / "store.plist");
  defaults.setObject("US", "country_code");
  EXPECT_TRUE(env.logs().contains("UserDefaults: cannot write"));
  // The value stays in memory even though the write failed, and synchronize reports with false
  // that it is still not on disk.
  EXPECT_EQ(defaults.stringForKey("country_code"), "US");
  EXPECT_FALSE(defaults.synchronize());

  fs::remove(blocker);
  // With the blocker gone, synchronize writes the pending value, and a fresh store on the same
  // path reads it back.
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(ns::UserDefaults(blocker / "store.plist").stringForKey("country_code"), "US");
}

TEST_F(UserDefaultsTest, WritesFromSeveralThreadsAreAllKept) {
  constexpr int kThreads = 4;
  constexpr int kKeysEach = 10;
  std::atomic<int> finished{0};
  // Four tasks set ten distinct keys each, 40 in all, with the value t*100+k; for example t=2, k=3
  // stores 203 under "key-2-3". Every key must be on disk after the restart, so no writer's keys
  // may be lost to another's write.
  for (int t = 0; t < kThreads; ++t) {
    ns::dispatchGlobal([t, &finished] {
      for (int k = 0; k < kKeysEach; ++k) {
        ns::UserDefaults::standard().setInteger(t * 100 + k, "key-" + std::to_string(t) + "-" + std::to_string(k));
      }
      ++finished;
    });
  }
  // Runs until every global task is done; the finished counter confirms that all four ran.
  env.runUntilIdle();
  ASSERT_EQ(finished.load(), kThreads);
  auto& reopened = restart();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeysEach; ++k) {
      EXPECT_EQ(reopened.integerForKey("key-" + std::to_string(t) + "-" + std::to_string(k)), t * 100 + k);
    }
  }
}

TEST_F(UserDefaultsTest, LeftoversOfAnInterruptedWriteAreRemovedWhenTheStoreOpens) {
  ns::UserDefaults::standard().setObject("US", "country_code");
  // A file named like the temporary of an interrupted atomic write, the store's name plus ".tmp-"
  // and a number.
  const fs::path leftover = standardFile().string() + ".tmp-4242";
  ASSERT_TRUE(ns::writeFileAtomically(leftover, "<?xml half written"));

  auto& defaults = restart();
  EXPECT_EQ(defaults.stringForKey("country_code"), "US");
  // After reopening, only the store file is left: the leftover is deleted and the stored value is
  // still read.
  EXPECT_EQ(filesNextToStore(), std::vector<fs::path>{standardFile()});
}

}  // namespace
