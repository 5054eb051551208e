// Dates as the service, stored files and the clock's arithmetic meet them: every reader takes any
// text or number, refuses or clamps what the types cannot hold (no undefined behaviour), and a date
// read with a wire format writes back to text that reads as the same date.

#include <cstring>

#include "Classes/model/TimeHelpers.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/PropertyList.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using zarn::fuzz::require;

constexpr const char* kWirePatterns[] = {
    "yyyy-MM-dd",          "yyyy-MM-dd'T'HH:mm:ssZ",     "yyyy-MM-dd'T'HH:mm:ssz",
    "MM/dd/yyyy HH:mm:ss", "EEE MMM dd HH:mm:ss Z yyyy", "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ",
};

void checkWireFormat(unsigned char choice, std::string_view text) {
  const auto format = ns::DateFormatter::fixedFormat(kWirePatterns[choice % std::size(kWirePatterns)]);
  const auto date = format.dateFromString(text);
  if (!date) return;
  const std::string written = format.stringFromDate(*date);
  require(format.dateFromString(written) == date, "a wire date writes back to the same date");
  zarn::convertDateToFriendlyTime(date);
}

void checkNumbers(std::string_view bytes) {
  double number = 0;
  std::int64_t whole = 0;
  std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof number));
  std::memcpy(&whole, bytes.data(), std::min(bytes.size(), sizeof whole));
  ns::seconds(number);
  zarn::formattedTimeFromInterval(number);
  ns::dateFromValue(ns::Value{{"$date", number}});
  const ns::Value stored{{"$date", whole}};
  if (auto date = ns::dateFromValue(stored)) require(ns::dateValue(*date) == stored, "a stored date reads back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarn::fuzz::preparePrivateHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = zarn::fuzz::text(data + 1, size - 1);
  checkWireFormat(data[0], text);
  checkNumbers(text);
  zarn::convertDateToFriendlyTime(zarn::getDateFromJSON(text));
  zarn::getDateFromString(text);
  zarn::getFormattedDate(text);
  zarn::getFormattedDateFromUTC(text);
  zarn::getDateFromUTCString(text);
  zarn::getFriendlyTimeStamp(text);
  return 0;
}
