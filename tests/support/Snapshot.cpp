/*
 * Compares a screen's text description, of one view or of every window, with a reviewed file under
 * tests/<area>/expected, or writes that file when the update variable is set. matchesSnapshot and
 * windowsMatchSnapshot only build the text and the file path, then hand both to matchesFile.
 * matchesFile reads the file, compares it, and on a difference fails with the diff from lineDiff.
 * The area folder comes from the calling test's file name, so each test area keeps its own
 * expected files.
 */
#include "tests/support/Snapshot.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/ui/Describe.h"

namespace zarn::test {

namespace {

namespace fs = std::filesystem;

// A final line break ends the last line without adding an empty one: "a\nb\n" and "a\nb" both give
// {"a", "b"}, and empty text gives no lines. The views point into `text`, so it must outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The folder of the test file at `testFile`: the source tree's tests/<area>. The compiler names
// the file relative to the build folder or absolutely; the part from the last "tests/" on is the
// same either way.
fs::path areaFolder(std::string_view testFile) {
  // With no "tests/" in the name, the whole name is taken; otherwise
  // "/build/../tests/tv/FooTest.cpp" gives "tests/tv" once parent_path drops the file name.
  const std::size_t at = testFile.rfind("tests/");
  const fs::path relative = fs::path(at == std::string_view::npos ? testFile : testFile.substr(at)).parent_path();
  return fs::path(ZARN_SOURCE_DIR) / relative;
}

bool updating() {
  const char* value = std::getenv(kUpdateSnapshotsVariable);
  // Unset, empty and "0" all mean not updating; any other value turns it on.
  return value && *value && std::string_view(value) != "0";
}

}  // namespace

std::string lineDiff(std::string_view expected, std::string_view shown) {
  const auto a = splitLines(expected);
  const auto b = splitLines(shown);
  // Longest common subsequence table, from the ends.
  std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  // common[i][j] is the length of the longest common run of a[i..] and b[j..]. The loops count
  // down with `i-- > 0`, so the unsigned index stops at zero instead of wrapping.
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::string out;
  bool differs = false;
  std::size_t i = 0, j = 0;
  auto line = [&out](std::string_view mark, std::string_view text) { out.append(mark).append(text).append("\n"); };
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      line("  ", a[i++]);
      ++j;
    } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
      line("- ", a[i++]);
      differs = true;
    } else {
      line("+ ", b[j++]);
      differs = true;
    }
  }
  // splitLines hides a final line break, so "a\n" against "a" marks no line; this says why the
  // texts still differ.
  if (!differs && expected.ends_with('\n') != shown.ends_with('\n'))
    return "(the texts differ only in the last line break)\n";
  return differs ? out : std::string();
}

fs::path snapshotFile(std::string_view name, const char* testFile) {
  return areaFolder(testFile) / "expected" / (std::string(name) + ".txt");
}

::testing::AssertionResult matchesFile(const std::string& shown, const fs::path& file) {
  const std::optional<std::string> expected = ns::readFile(file);
  // A missing file is an empty optional and never equals the shown text.
  if (expected == shown) return ::testing::AssertionSuccess();

  // When updating, any difference, a missing file included, is written and passes; a failed
  // directory creation shows up as the write's failure.
  if (updating()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!ns::writeFileAtomically(file, shown)) return ::testing::AssertionFailure() << "cannot write " << file;
    return ::testing::AssertionSuccess() << "wrote " << file;
  }
  if (!expected) {
    return ::testing::AssertionFailure() << "no snapshot " << file << " (run with " << kUpdateSnapshotsVariable
                                         << "=1 to write it); the screen shows:\n"
                                         << shown;
  }
  return ::testing::AssertionFailure() << "the screen differs from " << file << " (- expected, + shown; "
                                       << kUpdateSnapshotsVariable << "=1 rewrites it):\n"
                                       << lineDiff(*expected, shown);
}

::testing::AssertionResult matchesSnapshot(const std::shared_ptr<ui::View>& view, std::string_view name,
                                           const char* testFile) {
  if (!view) return ::testing::AssertionFailure() << "no view for snapshot " << name;
  return matchesFile(ui::describe(view), snapshotFile(name, testFile));
}

::testing::AssertionResult windowsMatchSnapshot(std::string_view name, const char* testFile) {
  return matchesFile(ui::describeWindows(), snapshotFile(name, testFile));
}

}  // namespace zarn::test
