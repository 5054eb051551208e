#pragma once
// One item of a stream's timed metadata: a key in a key space and a value that is a string, data
// or a number (or nothing). Plain value: copied freely between threads.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace media {

inline constexpr const char* kMetadataKeySpaceDateRange = "org.hls.daterange";

struct MetadataItem {
  using Data = std::vector<std::uint8_t>;
  using Value = std::variant<std::monostate, std::string, Data, double>;

  std::string key;
  std::string keySpace;
  std::optional<std::string> commonKey;
  Value value;

  // The value when it is a string.
  std::optional<std::string> stringValue() const;
  std::optional<double> numberValue() const;
  const Data* dataValue() const { return std::get_if<Data>(&value); }
  // The value as a console line shows it.
  std::string describeValue() const;

  bool operator==(const MetadataItem&) const = default;
};

}  // namespace media
