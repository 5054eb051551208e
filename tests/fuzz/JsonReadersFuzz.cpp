// The JSON readers over any bytes a reply or a file could hold: the strict and the lenient reader
// give a value or an error, never a crash; what they read writes back to text that reads again as
// the same value; the log's redaction of a body takes any text.

#include "platform/foundation/JSON.h"
#include "platform/foundation/Redact.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void checkRead(const ns::JSONResult& result) {
  using zarn::fuzz::require;
  if (!result.ok()) {
    require(result.value.is_null(), "a refused text leaves no value");
    return;
  }
  const std::string written = ns::writeJSON(result.value);
  const ns::JSONResult again = ns::readJSONLenient(written);
  require(again.ok(), "written JSON reads again");
  require(again.value == result.value, "written JSON reads as the same value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = zarn::fuzz::text(data, size);
  checkRead(ns::readJSON(input));
  checkRead(ns::readJSONLenient(input));
  ns::redact::json(input);
  return 0;
}
