/*
 * Reads the bundled preset place files into Location objects. readBundleLocations picks the
 * resource name from the country code, falls back to the US file when that resource is absent, and
 * parses the text with readLocations. Scanner walks the text once: each record is an int index,
 * then ten floats through readRecord, then a name ending at ",\n". Parsing stops at the first
 * record that does not read in full and keeps the ones before it.
 */
#include "Classes/browse/LocationPresets.h"

#include <charconv>
#include <climits>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"

namespace zarn {

namespace {

constexpr std::string_view kResourcePrefix = "LocationsWithDetail.";
constexpr std::string_view kFallbackCountry = "US";
// Only a comma directly followed by a line feed ends a name, so a name like "Paris, France" stays
// whole.
constexpr std::string_view kNameEnd = ",\n";

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads the preset file's tokens, skipping line feeds, commas and spaces before each one.
class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<int> scanInt() {
    skip();
    std::size_t at = at_;
    // The sign is skipped here and applied after conversion; text_[at_] still points at it because
    // at_ only moves at the end.
    if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) ++at;
    const std::size_t digits = at;
    while (at < text_.size() && isAsciiDigit(text_[at])) ++at;
    // No digits means no number, and at_ stays put, so the token is left unread.
    if (at == digits) return std::nullopt;
    long long value = 0;
    const char* first = text_.data() + digits;
    const auto [end, error] = std::from_chars(first, text_.data() + at, value);
    // Too many digits for an int: held to the nearest end of its range.
    if (error == std::errc::result_out_of_range || value > INT_MAX) value = INT_MAX + 1LL;
    const bool negative = text_[at_] == '-';
    at_ = at;
    if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
  }

  std::optional<float> scanFloat() {
    skip();
    std::size_t at = at_;
    if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) ++at;
    const std::size_t start = at;
    std::size_t digits = 0;
    while (at < text_.size() && isAsciiDigit(text_[at])) ++at, ++digits;
    if (at < text_.size() && text_[at] == '.') {
      ++at;
      while (at < text_.size() && isAsciiDigit(text_[at])) ++at, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (at < text_.size() && (text_[at] == 'e' || text_[at] == 'E')) {
      std::size_t exponent = at + 1;
      if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
      const std::size_t exponentDigits = exponent;
      while (exponent < text_.size() && isAsciiDigit(text_[exponent])) ++exponent;
      // The exponent is taken only when digits follow: "1e5" reads 100000, while "1e" reads 1 and
      // leaves the "e", which the next field then fails on.
      if (exponent > exponentDigits) at = exponent;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at, value);
    if (error != std::errc()) return std::nullopt;
    const bool negative = text_[at_] == '-';
    at_ = at;
    return negative ? -value : value;
  }

  // The text up to the next ",\n", or to the end; nothing when that is empty.
  std::optional<std::string> scanName() {
    skip();
    if (at_ >= text_.size()) return std::nullopt;
    std::size_t end = text_.find(kNameEnd, at_);
    if (end == std::string_view::npos) end = text_.size();
    // Also empty when the text right after the skipped separators is ",\n" itself.
    if (end == at_) return std::nullopt;
    std::string name(text_.substr(at_, end - at_));
    at_ = end;
    return name;
  }

private:
  void skip() {
    while (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == ',' || text_[at_] == ' ')) ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The rest of a record after its index; nothing when any field is missing.
std::shared_ptr<Location> readRecord(Scanner& scanner, int index) {
  // Latitude, longitude, then two areas of four numbers each: viewport at 2 to 5, bounds at 6 to
  // 9.
  float numbers[10];
  for (float& number : numbers) {
    const auto read = scanner.scanFloat();
    if (!read) return nullptr;
    number = *read;
  }
  auto name = scanner.scanName();
  if (!name) return nullptr;
  auto location = Location::create();
  location->setIndex(index);
  location->setName(std::move(*name));
  location->setLatitude(numbers[0]);
  location->setLongitude(numbers[1]);
  // The file gives each area as south, west, north, east.
  location->setViewport({numbers[2], numbers[4], numbers[3], numbers[5]});
  location->setBounds({numbers[6], numbers[8], numbers[7], numbers[9]});
  return location;
}

std::optional<std::vector<std::shared_ptr<Location>>> readResource(const std::string& name) {
  const auto path = ns::Bundle::pathForResource(name, "csv");
  // Only a missing resource gives nothing, which sends readBundleLocations on to the US file.
  if (!path) return std::nullopt;
  const auto text = ns::readFile(*path);
  // An unreadable file or one that is not valid UTF-8 gives an empty list, with no fallback.
  if (!text || !ns::isValidUTF8(*text)) return std::vector<std::shared_ptr<Location>>{};
  return readLocations(*text);
}

}  // namespace

std::vector<std::shared_ptr<Location>> readLocations(std::string_view text) {
  std::vector<std::shared_ptr<Location>> locations;
  Scanner scanner(text);
  // The loop ends when no index can be read, which includes the end of the text.
  for (auto index = scanner.scanInt(); index; index = scanner.scanInt()) {
    auto location = readRecord(scanner, *index);
    if (!location) break;
    locations.push_back(std::move(location));
  }
  return locations;
}

std::string locationsResourceName(std::string_view countryCode) {
  // Case is kept: "fr" gives "LocationsWithDetail.fr", while "", "usa" or "F1" give
  // "LocationsWithDetail.US".
  const bool twoLetters = countryCode.size() == 2 && isAsciiLetter(countryCode[0]) && isAsciiLetter(countryCode[1]);
  return std::string(kResourcePrefix) + std::string(twoLetters ? countryCode : kFallbackCountry);
}

std::vector<std::shared_ptr<Location>> readBundleLocations(std::string_view countryCode) {
  if (auto own = readResource(locationsResourceName(countryCode))) return std::move(*own);
  // A country without its own file gets the US places; with no US file either, the list is empty.
  return readResource(locationsResourceName(kFallbackCountry)).value_or(std::vector<std::shared_ptr<Location>>{});
}

}  // namespace zarn
