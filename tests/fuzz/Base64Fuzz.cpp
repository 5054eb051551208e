// Base64 from replies and stored values: the strict decoder takes or refuses any text; encoding
// any bytes decodes back to them; the text helpers keep to UTF-8.

#include "Classes/model/StringExtras.h"
#include "platform/foundation/Encoding.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zarn::fuzz::require;
  const std::string_view input = zarn::fuzz::text(data, size);

  require(ns::base64Decode(ns::base64Encode(input)) == input, "encoded bytes decode back");
  if (auto decoded = ns::base64Decode(input)) {
    require(ns::base64Encode(*decoded).size() == input.size(), "decoded text had the length of its encoding");
  }
  if (auto text = zarn::decodeFromBase64String(input)) require(ns::isValidUTF8(*text), "decoded text is UTF-8");
  const auto roundTrip = zarn::decodeFromBase64String(zarn::toBase64String(input));
  require(roundTrip.has_value(), "the text helper's encoding decodes");
  if (ns::isValidUTF8(input)) require(*roundTrip == input, "UTF-8 text survives the text helpers");
  return 0;
}
