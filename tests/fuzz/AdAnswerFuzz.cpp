// The ad server's answer as the ad client reads it: any text gives an answer or none, never a
// crash, and an answer read writes back to JSON that reads as the same answer.

#include "platform/foundation/JSON.h"
#include "platform/vendor/ads/AdAnswer.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarn::fuzz::preparePrivateHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = ns::readJSON(zarn::fuzz::text(data, size));
  if (!read) return 0;
  auto answer = ads::AdAnswer::fromJSON(read.value);
  if (!answer) return 0;
  auto again = ads::AdAnswer::fromJSON(answer->toJSON());
  zarn::fuzz::require(again && *again == *answer, "an ad answer reads back the same");
  return 0;
}
