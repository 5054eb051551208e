/*
 * Maps dates and binary data to and from their Value forms, checks whether a Value can become a
 * property list, and writes the XML form straight into one string. A date is an object whose only
 * member "$date" counts seconds since 1970; secondsFrom2001 moves it to the 2001 epoch and checks
 * that it fits 32 bits, and both the checker and the writer refuse a date for which it fails.
 * checkForm and XMLWriter::write give the same refusals with the same reasons, so
 * hasPropertyListForm predicts propertyListXML's outcome. The plist namespace holds helpers the
 * readers share: error reporting, the damage tests that decide which read values are dropped, and
 * UTF-8 encoding.
 */
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/PropertyListReading.h"

namespace ns {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr std::int64_t kSecondsFrom1970To2001 = 978307200;

using plist::fail;

bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The seconds from 2001 of a date value, when they fit the property-list date (32 bits). Checked
// before any conversion to a time point, which would overflow for a damaged value.
std::optional<std::int32_t> secondsFrom2001(const Value& date) {
  // The member is looked up without a check, so every caller tests isDateValue first.
  const Value& member = date.find(kDateMember).value();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  double seconds = 0;
  if (member.is_number_float()) {
    // A real is floored rather than truncated, so 978307200.7 gives 0 seconds from 2001 and -0.5
    // gives one second before 1970.
    seconds = std::floor(member.get<double>());
    if (!std::isfinite(seconds)) return std::nullopt;
  } else {
    seconds = static_cast<double>(integerValue(member));
  }
  // Example: 978307200 becomes 0; anything landing outside the 32-bit range, such as 1e12, gives
  // nothing.
  seconds -= kSecondsFrom1970To2001;
  if (seconds < kMin || seconds > kMax) return std::nullopt;
  return static_cast<std::int32_t>(seconds);
}

// Whether `v` has a property-list form, without writing it: the same refusals, with the same
// reasons, as the writer below.
bool checkForm(const Value& v, std::size_t depth, std::string* error) {
  // Depth counts from 0 at the top value and each array item or dictionary member adds one,
  // exactly as the writer counts it.
  if (depth > kMaximumNestingDepth) return fail(error, "nested too deeply");
  if (isDateValue(v)) return secondsFrom2001(v) || fail(error, "date out of the property-list range");
  switch (v.type()) {
    case Value::value_t::null:
      return fail(error, "null has no property-list form");
    case Value::value_t::number_unsigned:
      // Only an unsigned integer above 2^63-1 is refused; every signed integer fits the 64-bit
      // property-list integer.
      return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
             fail(error, "integer above the property-list range");
    case Value::value_t::string:
      return !hasNul(v.get_ref<const std::string&>()) || fail(error, "text holds a NUL character");
    case Value::value_t::array:
      for (const auto& item : v) {
        if (!checkForm(item, depth + 1, error)) return false;
      }
      return true;
    case Value::value_t::object:
      for (const auto& [key, item] : v.items()) {
        if (hasNul(key)) return fail(error, "key holds a NUL character");
        if (!checkForm(item, depth + 1, error)) return false;
      }
      return true;
    // Booleans, signed integers, reals (NaN and infinities included) and data always have a form.
    case Value::value_t::boolean:
    case Value::value_t::number_integer:
    case Value::value_t::number_float:
    case Value::value_t::binary:
      return true;
    case Value::value_t::discarded:
      break;
  }
  return fail(error, "value has no property-list form");
}

// Writes the XML form of a value straight into one text, in the layout libplist gives it (a tab per
// level; data as Base64 lines narrowing with depth): building libplist's node tree first costs
// several times the writing, which matters for the playlist file (megabytes, written on every edit).
class XMLWriter {
public:
  explicit XMLWriter(std::string* error) : error_(error) {}

  // Each element indents itself before it is written, so callers place only keys and closing tags;
  // on the first refusal it returns false with the reason, and propertyListXML discards the
  // partial text.
  bool write(const Value& v, std::size_t depth) {
    if (depth > kMaximumNestingDepth) return fail(error_, "nested too deeply");
    indent(depth);
    if (isDateValue(v)) return writeDate(v);
    switch (v.type()) {
      case Value::value_t::null:
        return fail(error_, "null has no property-list form");
      case Value::value_t::boolean:
        out_ += v.get<bool>() ? "<true/>\n" : "<false/>\n";
        return true;
      case Value::value_t::number_integer:
        return writeInteger(std::to_string(v.get<std::int64_t>()));
      case Value::value_t::number_unsigned: {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          return fail(error_, "integer above the property-list range");
        }
        return writeInteger(std::to_string(u));
      }
      case Value::value_t::number_float:
        writeReal(v.get<double>());
        return true;
      case Value::value_t::string:
        return writeText("string", v.get_ref<const std::string&>());
      case Value::value_t::binary:
        writeData(v.get_binary(), depth);
        return true;
      case Value::value_t::array:
        return writeArray(v, depth);
      case Value::value_t::object:
        return writeDict(v, depth);
      case Value::value_t::discarded:
        break;
    }
    return fail(error_, "value has no property-list form");
  }

  std::string take() { return std::move(out_); }
  void append(std::string_view text) { out_ += text; }

private:
  void indent(std::size_t depth) { out_.append(depth, '\t'); }

  bool writeInteger(const std::string& digits) {
    out_ += "<integer>";
    out_ += digits;
    out_ += "</integer>\n";
    return true;
  }

  void writeReal(double d) {
    out_ += "<real>";
    // NaN, the infinities and zero have fixed spellings; -0.0 compares equal to 0 and is also
    // written as 0.0.
    if (std::isnan(d)) {
      out_ += "nan";
    } else if (std::isinf(d)) {
      out_ += d > 0 ? "+infinity" : "-infinity";
    } else if (d == 0) {
      out_ += "0.0";
    } else {
      char digits[32];
      // Seventeen significant digits are enough for any double to read back as the same value, so
      // 0.1 is written as 0.10000000000000001.
      std::snprintf(digits, sizeof digits, "%.17g", d);
      out_ += digits;
    }
    out_ += "</real>\n";
  }

  bool writeDate(const Value& v) {
    const auto seconds = secondsFrom2001(v);
    if (!seconds) return fail(error_, "date out of the property-list range");
    const std::time_t since1970 = static_cast<std::time_t>(kSecondsFrom1970To2001 + *seconds);
    std::tm parts{};
    // The count is broken into UTC fields; 0 seconds from 2001 is written as 2001-01-01T00:00:00Z.
    gmtime_r(&since1970, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    out_ += "<date>";
    out_ += text;
    out_ += "</date>\n";
    return true;
  }

  // Only "&", "<" and ">" need escaping inside an element.
  void escaped(std::string_view text) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Text between the three characters is copied in slices, so "a<b&c" is written as "a",
      // "&lt;", "b", "&amp;" and then the tail "c".
      const char* entity = text[i] == '&' ? "&amp;" : text[i] == '<' ? "&lt;" : text[i] == '>' ? "&gt;" : nullptr;
      if (!entity) continue;
      out_.append(text.substr(plain, i - plain));
      out_ += entity;
      plain = i + 1;
    }
    out_.append(text.substr(plain));
  }

  bool writeText(std::string_view tag, std::string_view text) {
    // Keys and string values share this refusal; only the reason differs by tag.
    if (hasNul(text)) return fail(error_, tag == "key" ? "key holds a NUL character" : "text holds a NUL character");
    out_ += '<';
    out_ += tag;
    out_ += '>';
    escaped(text);
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
    return true;
  }

  void writeData(const Value::binary_t& bytes, std::size_t depth) {
    // Data lines get at most eight tabs and lose eight characters per tab, so a line holds 76
    // Base64 characters at depth 0, 60 at depth 2 and 12 from depth 8 on.
    const std::size_t lineIndent = std::min<std::size_t>(depth, 8);
    const std::size_t width = 76 - 8 * lineIndent;
    const std::string text = base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    out_ += "<data>\n";
    for (std::size_t at = 0; at < text.size(); at += width) {
      indent(lineIndent);
      out_.append(std::string_view(text).substr(at, width));
      out_ += '\n';
    }
    // The closing tag goes at the element's own depth, which can exceed the capped indent of the
    // data lines.
    indent(depth);
    out_ += "</data>\n";
  }

  bool writeArray(const Value& v, std::size_t depth) {
    // An empty container is written in the self-closing form.
    if (v.empty()) {
      out_ += "<array/>\n";
      return true;
    }
    out_ += "<array>\n";
    for (const auto& item : v) {
      if (!write(item, depth + 1)) return false;
    }
    indent(depth);
    out_ += "</array>\n";
    return true;
  }

  bool writeDict(const Value& v, std::size_t depth) {
    if (v.empty()) {
      out_ += "<dict/>\n";
      return true;
    }
    out_ += "<dict>\n";
    for (const auto& [key, item] : v.items()) {
      // The key is indented here because writeText does not indent; the member's value then
      // indents itself at the same depth.
      indent(depth + 1);
      if (!writeText("key", key)) return false;
      if (!write(item, depth + 1)) return false;
    }
    indent(depth);
    out_ += "</dict>\n";
    return true;
  }

  std::string* error_;
  std::string out_;
};

}  // namespace

Value dateValue(WallTime date) {
  // Flooring rather than truncation keeps a time before 1970 on the earlier second: half a second
  // before 1970 is stored as -1.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count();
  return Value{{std::string(kDateMember), static_cast<std::int64_t>(seconds)}};
}

bool isDateValue(const Value& v) {
  // Any object whose single member is a numeric "$date" counts as a date, whatever produced it; a
  // second member makes it an ordinary dictionary.
  if (!v.is_object() || v.size() != 1) return false;
  auto it = v.find(kDateMember);
  return it != v.end() && it->is_number();
}

std::optional<WallTime> dateFromValue(const Value& v) {
  if (!isDateValue(v)) return std::nullopt;
  const auto seconds = secondsFrom2001(v);
  if (!seconds) return std::nullopt;
  // The 2001 offset is added back, so the result equals the stored value floored to a whole
  // second.
  return WallTime(std::chrono::seconds(kSecondsFrom1970To2001 + *seconds));
}

Value dataValue(std::string_view bytes) { return Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end())); }

std::optional<std::string> dataFromValue(const Value& v) {
  if (!v.is_binary()) return std::nullopt;
  const auto& bytes = v.get_binary();
  return std::string(bytes.begin(), bytes.end());
}

std::optional<Value> parsePropertyList(std::string_view bytes, std::string* error) {
  // The comma expression records the reason and still returns nullopt.
  if (bytes.empty()) return fail(error, "empty"), std::nullopt;
  Value out;
  // Input beginning with "bplist" goes to the binary reader; everything else is tried as XML.
  const bool read =
      bytes.starts_with("bplist") ? plist::readBinary(bytes, out, error) : plist::readXML(bytes, out, error);
  if (!read) return std::nullopt;
  return out;
}

namespace plist {

bool fail(std::string* error, std::string message) {
  // Always returns false, so a check can end as "condition || fail(...)" and still report why.
  if (error) *error = std::move(message);
  return false;
}

bool isDamagedKey(std::string_view key) { return hasNul(key) || !isValidUTF8(key); }

bool isDamaged(const Value& v) {
  if (v.is_string()) return isDamagedKey(v.get_ref<const std::string&>());
  // A read date holds whole seconds; a dictionary of one "$date" real would not read back as itself.
  return isDateValue(v) && (!secondsFrom2001(v) || !v.find(kDateMember)->is_number_integer());
}

Value dateFromSeconds2001(double seconds) {
  // Out of range (or not a number), it is still a date value, one that no date can hold.
  constexpr double kFar = 1e15;
  // NaN or infinity becomes +1e15 and finite values are clamped to ±1e15, so the int64 conversion
  // and the added offset stay in range; values replaced or clamped this way still fail
  // secondsFrom2001 and are dropped as damaged.
  const double whole = std::isfinite(seconds) ? std::clamp(std::floor(seconds), -kFar, kFar) : kFar;
  return Value{{std::string(kDateMember), static_cast<std::int64_t>(whole) + kSecondsFrom1970To2001}};
}

void appendUTF8(std::string& text, std::uint32_t code) {
  // Encodes one code point in one to four bytes; for example U+00E9 gives C3 A9.
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace plist

bool hasPropertyListForm(const Value& value, std::string* error) { return checkForm(value, 0, error); }

std::optional<std::string> propertyListXML(const Value& value, std::string* error) {
  XMLWriter writer(error);
  writer.append(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n");
  // The value is written at depth 0 between the header and the closing plist tag; on a refusal the
  // text written so far is dropped.
  if (!writer.write(value, 0)) return std::nullopt;
  writer.append("</plist>\n");
  return writer.take();
}

}  // namespace ns
