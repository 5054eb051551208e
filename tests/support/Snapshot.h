#pragma once
// Screen snapshots: what a screen shows (ui::describe of its view, or every window) compared with
// a reviewed text file, tests/<area>/expected/<name>.txt, where <area> is the folder of the test
// that asks.
//
//   EXPECT_TRUE(zarn::test::matchesSnapshot(spinner, "spinner-short-message"));
//
// On a difference the failure shows a line diff ("-" expected, "+" shown). Run the tests with
// ZARN_UPDATE_SNAPSHOTS=1 to write the files from what the screens show instead (new ones too);
// review the change with git diff before committing it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace ui {
class View;
}

namespace zarn::test {

inline constexpr const char* kUpdateSnapshotsVariable = "ZARN_UPDATE_SNAPSHOTS";

::testing::AssertionResult matchesSnapshot(const std::shared_ptr<ui::View>& view, std::string_view name,
                                           const char* testFile = __builtin_FILE());
// Every window of the application (ui::describeWindows).
::testing::AssertionResult windowsMatchSnapshot(std::string_view name, const char* testFile = __builtin_FILE());

// The file of snapshot `name` for the test file `testFile` (the calling test's, by default: clang
// 14 has no std::source_location, both compilers have __builtin_FILE).
std::filesystem::path snapshotFile(std::string_view name, const char* testFile = __builtin_FILE());
// The comparison itself, for any text: `shown` against `file`, or written to it when updating.
::testing::AssertionResult matchesFile(const std::string& shown, const std::filesystem::path& file);

// A line diff of two texts: common lines with "  ", lines only in `expected` with "- ", only in
// `shown` with "+ ". Empty when they are equal.
std::string lineDiff(std::string_view expected, std::string_view shown);

}  // namespace zarn::test
