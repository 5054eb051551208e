// Query strings from links and replies: parsed into a dictionary or refused, never a crash; what
// is read writes back, escaped, to a query that reads as the same dictionary.

#include "Classes/model/StringExtras.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/URL.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zarn::fuzz::require;
  const std::string_view text = zarn::fuzz::text(data, size);
  if (auto url = ns::URL::parse("zarn://open?" + std::string(text))) url->queryItems();

  const auto items = zarn::parseQueryString(text);
  if (!items) return 0;
  std::string written;
  for (const auto& [key, value] : *items) {
    require(ns::isValidUTF8(key) && ns::isValidUTF8(value), "keys and values are UTF-8 text");
    if (!written.empty()) written += '&';
    written += ns::escapeQueryValue(key) + "=" + ns::escapeQueryValue(value);
  }
  require(zarn::parseQueryString(written) == items, "an escaped query reads back");
  return 0;
}
