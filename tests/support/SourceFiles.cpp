/*
 * Reads files of the source tree, rooted at ZARN_SOURCE_DIR; a missing file fails the running test
 * through EXPECT_TRUE and yields an empty string, so the test goes on.
 */
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/Files.h"

namespace zarn::test {

std::filesystem::path sourceRoot() { return ZARN_SOURCE_DIR; }

std::string readSourceFile(std::string_view relative) {
  const auto path = sourceRoot() / relative;
  auto bytes = ns::readFile(path);
  EXPECT_TRUE(bytes) << "missing " << path;
  return bytes.value_or("");
}

}  // namespace zarn::test
