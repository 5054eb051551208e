#pragma once
// Files of the source tree that tests read as they are (the fuzz targets' seeds, say).

#include <string>
#include <string_view>

namespace zarn::test {

// The bytes of `relative` (from the root of the source tree); fails the test when it is missing.
std::string readSourceFile(std::string_view relative);

}  // namespace zarn::test
