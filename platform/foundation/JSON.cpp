#include "platform/foundation/JSON.h"

#include <cctype>
#include <cstdint>

namespace ns {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::string describe(const nlohmann::json::exception& e) {
  // nlohmann's text begins with "[json.exception.parse_error.101] "; keep only the reason.
  std::string what = e.what();
  if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
    what.erase(0, end + 2);
  }
  return what;
}

// True when brackets outside strings open more than kMaximumNestingDepth levels at some point.
// Checked before parsing, so that no deeper document is ever built: copying, writing or reading
// one would recurse once per level.
bool nestedTooDeeply(std::string_view text) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaximumNestingDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

JSONResult parse(std::string_view text, bool allowComments) {
  JSONResult result;
  if (nestedTooDeeply(text)) {
    result.error = "nested deeper than " + std::to_string(kMaximumNestingDepth) + " levels";
    return result;
  }
  try {
    result.value = Value::parse(text.begin(), text.end(), nullptr, true, allowComments);
  } catch (const nlohmann::json::exception& e) {
    // Every error of the library ends here, not only syntax: a number out of range ("1e400")
    // is an out_of_range error.
    result.value = nullptr;
    result.error = describe(e);
  }
  return result;
}

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t min = 0;
  if ((c & 0xE0) == 0xC0)
    length = 2, min = 0x80;
  else if ((c & 0xF0) == 0xE0)
    length = 3, min = 0x800;
  else if ((c & 0xF8) == 0xF0)
    length = 4, min = 0x10000;
  else
    return 0;
  if (i + length > s.size()) return 0;
  std::uint32_t code = c & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Rewrites lenient text into strict JSON: drops comments and trailing commas, replaces invalid
// UTF-8 with U+FFFD. Strings are copied untouched apart from the UTF-8 repair.
std::string normalise(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t lastSignificant = std::string::npos;  // position in `out` of the last non-space byte
  bool inString = false;
  for (std::size_t i = 0; i < in.size();) {
    const char c = in[i];
    if (inString) {
      if (c == '\\' && i + 1 < in.size()) {
        out.append(in.substr(i, 2));
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
    } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
      while (i < in.size() && in[i] != '\n') ++i;
      continue;
    } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
      const std::size_t end = in.find("*/", i + 2);
      i = end == std::string_view::npos ? in.size() : end + 2;
      out.push_back(' ');
      continue;
    } else if ((c == '}' || c == ']') && lastSignificant != std::string::npos && out[lastSignificant] == ',') {
      out[lastSignificant] = ' ';
    } else if (c == '"') {
      inString = true;
    }
    const std::size_t length = utf8SequenceLength(in, i);
    if (length == 0) {
      out.append(kReplacementCharacter);
      ++i;
    } else {
      out.append(in.substr(i, length));
      i += length;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) lastSignificant = out.size() - 1;
  }
  return out;
}

}  // namespace

JSONResult readJSON(std::string_view text) {
  JSONResult result = parse(text, false);
  if (result.ok() && !result.value.is_object() && !result.value.is_array()) {
    result.value = nullptr;
    result.error = "JSON text did not start with an array or an object";
  }
  return result;
}

JSONResult readJSONLenient(std::string_view text) { return parse(normalise(text), true); }

std::string writeJSON(const Value& value, bool pretty) {
  return value.dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ns
