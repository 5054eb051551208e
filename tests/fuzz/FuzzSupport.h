#pragma once
// What the fuzz targets share: a private application home on a memory file system (so that the
// flush of every atomic write costs no disk), quiet logs, and the cutting of one input into
// several texts.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace zarn::fuzz {

// Points $ZARN_HOME at a fresh folder (under /dev/shm when the machine has one) and turns the log
// off. Call once, from LLVMFuzzerInitialize.
std::filesystem::path preparePrivateHome();

// Empties `folder` (the home's Library, say) so that every input starts from the same files.
void emptyFolder(const std::filesystem::path& folder);

// The input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at line breaks into at most `count` pieces; the last piece keeps the rest (line
// breaks included). Missing pieces are empty.
std::vector<std::string_view> pieces(std::string_view input, std::size_t count);

// Stops the run with a message when a property that must hold does not: the fuzzer then keeps the
// input as a crash.
void require(bool holds, const char* what);

}  // namespace zarn::fuzz
