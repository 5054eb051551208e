#pragma once
// Files of the source tree that tests read as they are (the fuzz targets' seeds, say).

#include <filesystem>
#include <string>
#include <string_view>

namespace zarn::test {

// The root of the source tree.
std::filesystem::path sourceRoot();
// The bytes of `relative` (from the root of the source tree); fails the test when it is missing.
std::string readSourceFile(std::string_view relative);

}  // namespace zarn::test
