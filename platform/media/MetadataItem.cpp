/*
 * Reads a metadata item's variant value. stringValue and numberValue return the value only when it
 * holds that alternative. describeValue renders any alternative as one console line.
 */
#include "platform/media/MetadataItem.h"

#include <fmt/format.h>

namespace media {

std::optional<std::string> MetadataItem::stringValue() const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return std::nullopt;
}

std::optional<double> MetadataItem::numberValue() const {
  if (const auto* number = std::get_if<double>(&value)) return *number;
  return std::nullopt;
}

std::string MetadataItem::describeValue() const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<double>(&value)) return fmt::format("{}", *number);
  if (const auto* data = std::get_if<Data>(&value)) {
    std::string hex = "<";
    // Each byte becomes two lowercase hex digits, so bytes 0x0a and 0xff give "<0aff>".
    for (const auto byte : *data) hex += fmt::format("{:02x}", byte);
    return hex + ">";
  }
  return "(none)";
}

}  // namespace media
