// The .strings parser over any text: a table or "line N: reason", never a crash. What it reads is
// valid UTF-8 when the text was.

#include "platform/foundation/Encoding.h"
#include "platform/foundation/LocalizedString.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zarn::fuzz::require;
  const std::string_view text = zarn::fuzz::text(data, size);
  std::string error;
  const auto table = ns::parseStringsTable(text, &error);
  if (!table) {
    require(error.starts_with("line "), "a refusal names its line");
    return 0;
  }
  if (!ns::isValidUTF8(text)) return 0;
  for (const auto& [key, value] : *table)
    require(ns::isValidUTF8(key) && ns::isValidUTF8(value), "UTF-8 in, UTF-8 out");
  return 0;
}
