/*
 * Checks the snapshot helpers that screen tests use. matchesFile compares a describe() text with a
 * stored file: when they differ it reports a hint, the shown text or a line diff, and it writes
 * the file only while the update variable is "1". snapshotFile places a named file under the tests
 * area's expected folder. lineDiff keeps lines both sides share with two spaces in front and marks
 * a line found on one side only with "-" for the expected text or "+" for the shown one.
 */
#include "tests/support/Snapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Label.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::HasSubstr;
using zarn::test::kUpdateSnapshotsVariable;
using zarn::test::matchesFile;
using zarn::test::ScopedEnvironmentVariable;

class SnapshotTest : public zarn::test::EnvironmentTest {};

// A missing file fails with the hint and what the screen shows; the switch writes it; a changed
// screen then fails with a line diff and leaves the file as it was.
TEST_F(SnapshotTest, ComparesWithTheFileAndRewritesItOnlyWhenAsked) {
  const std::filesystem::path file = env.home() / "expected" / "screen.txt";
  auto root = ui::View::create(ui::Rect(0, 0, 320, 480));
  auto label = ui::Label::create(ui::Rect(10, 20, 100, 21));
  label->setText("Hello");
  root->addSubview(label);
  const std::string shown = ui::describe(root);
  {
    // The variable is unset for this block and put back when the block ends.
    ScopedEnvironmentVariable off(kUpdateSnapshotsVariable, std::nullopt);
    const auto missing = matchesFile(shown, file);
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.message(), HasSubstr("ZARN_UPDATE_SNAPSHOTS=1"));
    EXPECT_THAT(missing.message(), HasSubstr("text=\"Hello\""));
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  {
    ScopedEnvironmentVariable on(kUpdateSnapshotsVariable, "1");
    EXPECT_TRUE(matchesFile(shown, file));
    EXPECT_EQ(ns::readFile(file), shown);
  }
  // Unset for the rest of the test, so a mismatch from here on only reports and never writes.
  ScopedEnvironmentVariable off(kUpdateSnapshotsVariable, std::nullopt);
  EXPECT_TRUE(matchesFile(shown, file));

  label->setText("Bye");
  const auto changed = matchesFile(ui::describe(root), file);
  EXPECT_FALSE(changed);
  EXPECT_THAT(changed.message(), HasSubstr("  ui::View {{0, 0}, {320, 480}}\n"
                                           "-   ui::Label {{10, 20}, {100, 21}} text=\"Hello\"\n"
                                           "+   ui::Label {{10, 20}, {100, 21}} text=\"Bye\"\n"));
  // The failed match left the file as the update switch had written it.
  EXPECT_EQ(ns::readFile(file), shown);
}

TEST_F(SnapshotTest, TheFileLivesInTheExpectedFolderOfTheTestsArea) {
  const std::filesystem::path file = zarn::test::snapshotFile("screen");
  EXPECT_TRUE(file.is_absolute());
  EXPECT_TRUE(file.string().ends_with("tests/ui/expected/screen.txt")) << file;
}

TEST(LineDiffTest, MarksWhatOnlyOneSideHas) {
  struct Case {
    const char* expected;
    const char* shown;
    const char* diff;
  };
  // In the last case only the final line break differs and no line does, so lineDiff states that
  // in words.
  const Case cases[] = {
      {"a\nb\nc\n", "a\nb\nc\n", ""},
      {"a\nb\nc\n", "a\nx\nc\n", "  a\n- b\n+ x\n  c\n"},
      {"a\nc\n", "a\nb\nc\n", "  a\n+ b\n  c\n"},
      {"a\nb\n", "a\n", "  a\n- b\n"},
      {"", "a\n", "+ a\n"},
      {"a", "a\n", "(the texts differ only in the last line break)\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zarn::test::lineDiff(c.expected, c.shown), c.diff) << c.expected << "|" << c.shown;
}

}  // namespace
