#include "platform/foundation/Redact.h"

#include <array>
#include <cctype>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/TextCase.h"

namespace ns::redact {

namespace {

// Parts that make a name secret wherever they appear in it, once case and word separators are
// gone ("X-ZARN-Session-Token", "sessionToken", "refresh_token", "private.key" all match).
constexpr std::array<std::string_view, 11> kSecretParts = {"token",      "secret",        "passw",   "pwd",
                                                           "key",        "signature",     "session", "cookie",
                                                           "credential", "authorization", "bearer"};
// Short names that are secret only as a whole, or (signatures) as the end of a name.
constexpr std::array<std::string_view, 4> kSecretNames = {"sk", "auth", "pin", "pass"};
constexpr std::string_view kSecretEnding = "sig";

constexpr std::string_view kTruncated = "...(truncated)";

bool isNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '%';
}
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isQuote(char c) { return c == '"' || c == '\''; }

// The name as compared: percent escapes undone (twice, for names encoded twice), lower case,
// only letters and digits.
std::string comparable(std::string_view name) {
  std::string decoded(name);
  for (int round = 0; round < 2 && decoded.find('%') != std::string::npos; ++round) {
    auto once = percentDecode(decoded);
    if (!once) break;
    decoded = std::move(*once);
  }
  std::string out;
  for (char c : decoded) {
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  }
  return asciiLowercased(out);
}

// The longest prefix of `text` of at most `limit` bytes that does not split a UTF-8 sequence.
std::string_view prefixOnCharacterBoundary(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string cutWithMarker(std::string_view text) {
  std::string cut(prefixOnCharacterBoundary(text, kMaxLoggedBytes - kTruncated.size()));
  cut += kTruncated;
  return cut;
}

std::string truncated(std::string text) { return text.size() <= kMaxLoggedBytes ? text : cutWithMarker(text); }

std::string maskPairs(std::string_view text);

void maskMembers(Value& value);

// A string value may itself carry secrets: JSON encoded once more, or "name=value" text.
std::string maskedString(const std::string& text) {
  if (JSONResult inner = readJSON(text); inner.ok()) {
    maskMembers(inner.value);
    return writeJSON(inner.value);
  }
  return maskPairs(text);
}

void maskMembers(Value& value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (isSecretName(it.key())) {
        it.value() = std::string(kMask);
      } else {
        maskMembers(it.value());
      }
    }
  } else if (value.is_array()) {
    for (auto& element : value) maskMembers(element);
  } else if (value.is_string()) {
    value = maskedString(value.get_ref<const std::string&>());
  }
}

// The end of a quoted value starting at `at` whose quote is `quote` (one byte, or a backslash and
// a quote inside text that was escaped once more).
std::size_t endOfQuoted(std::string_view text, std::size_t at, std::string_view quote) {
  for (std::size_t i = at + quote.size(); i < text.size(); ++i) {
    if (text.substr(i, quote.size()) == quote) return i + quote.size();
    if (text[i] == '\\') ++i;
  }
  return text.size();
}

// The end of a value that starts at `at`: a quoted string (escapes skipped), a bracketed object or
// array (strings inside skipped), or bare text. Bare text after ":" runs to the end of the line (a
// header line's value holds spaces: "Authorization: Bearer abc"), after "=" to a separator. An
// unterminated value runs to the end, so a value cut off by truncation is masked whole.
std::size_t endOfValue(std::string_view text, std::size_t at, char assignment) {
  const char first = text[at];
  if (isQuote(first)) return endOfQuoted(text, at, text.substr(at, 1));
  if (first == '\\' && at + 1 < text.size() && isQuote(text[at + 1])) return endOfQuoted(text, at, text.substr(at, 2));
  if (first == '{' || first == '[') {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = at; i < text.size(); ++i) {
      const char c = text[i];
      if (inString) {
        if (c == '\\')
          ++i;
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return i + 1;
      }
    }
    return text.size();
  }
  const std::string_view stops = assignment == ':' ? "\r\n,}]&\"'\\" : " \t\r\n&,;}]<\"'\\";
  std::size_t i = at;
  while (i < text.size() && stops.find(text[i]) == std::string_view::npos) ++i;
  while (i > at && isSpace(text[i - 1])) --i;
  return i;
}

// Masks the values of secret names in text that is not (whole) JSON: form bodies, query strings,
// header lines, JSON cut short or escaped once more, HTML. A name is a whole word followed by an
// optional closing quote (escaped or not), then ":" or "=".
std::string maskPairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isNameCharacter(text[i])) {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && isNameCharacter(text[end])) ++end;
    out.append(text.substr(i, end - i));
    const bool secret = isSecretName(text.substr(i, end - i));
    i = end;
    if (!secret) continue;

    std::size_t j = i;
    if (j < text.size() && text[j] == '\\') ++j;
    if (j < text.size() && isQuote(text[j])) ++j;
    while (j < text.size() && isSpace(text[j])) ++j;
    if (j >= text.size() || (text[j] != ':' && text[j] != '=')) continue;
    const char assignment = text[j++];
    while (j < text.size() && isSpace(text[j])) ++j;
    out.append(text.substr(i, j - i));
    if (j >= text.size()) {
      i = j;
      continue;
    }
    const std::size_t valueEnd = endOfValue(text, j, assignment);
    std::string_view quote;
    if (isQuote(text[j])) quote = text.substr(j, 1);
    if (text[j] == '\\' && j + 1 < text.size() && isQuote(text[j + 1])) quote = text.substr(j, 2);
    out += quote;
    out += kMask;
    if (!quote.empty() && valueEnd >= j + 2 * quote.size() &&
        text.substr(valueEnd - quote.size(), quote.size()) == quote)
      out += quote;
    i = valueEnd;
  }
  return out;
}

// A path with its secrets masked: the value of a path parameter of a secret name
// ("/v1/list;token=abc/"), and the segment after a segment that is a secret name
// ("/api_key/abc/").
std::string maskedPath(std::string_view path) {
  std::string out;
  bool afterSecretName = false;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view segment = path.substr(at, end - at);
    const std::size_t parameters = segment.find(';');
    const std::string_view name = segment.substr(0, parameters);
    if (afterSecretName && !segment.empty()) {
      out += kMask;
    } else {
      out.append(name);
      if (parameters != std::string_view::npos) {
        for (std::string_view rest = segment.substr(parameters + 1);;) {
          const std::size_t next = rest.find(';');
          const std::string_view parameter = rest.substr(0, next);
          const std::size_t equals = parameter.find('=');
          out += ';';
          if (equals != std::string_view::npos && isSecretName(parameter.substr(0, equals))) {
            out.append(parameter.substr(0, equals + 1));
            out += kMask;
          } else {
            out.append(parameter);
          }
          if (next == std::string_view::npos) break;
          rest.remove_prefix(next + 1);
        }
      }
    }
    afterSecretName = !name.empty() && isSecretName(name);
    if (end == path.size()) break;
    out += '/';
    at = end + 1;
  }
  return out;
}

}  // namespace

bool isSecretName(std::string_view name) {
  const std::string plain = comparable(name);
  for (std::string_view part : kSecretParts) {
    if (plain.find(part) != std::string::npos) return true;
  }
  for (std::string_view whole : kSecretNames) {
    if (plain == whole) return true;
  }
  return plain.ends_with(kSecretEnding);
}

std::string json(std::string_view body) {
  // Only the first 2 KB can reach the log, so only they are read; a body cut there is no longer
  // JSON and is masked as text.
  const bool whole = body.size() <= kMaxLoggedBytes;
  if (whole) {
    if (JSONResult parsed = readJSONLenient(body); parsed.ok()) {
      maskMembers(parsed.value);
      return truncated(writeJSON(parsed.value));
    }
    return truncated(maskPairs(body));
  }
  return cutWithMarker(maskPairs(prefixOnCharacterBoundary(body, kMaxLoggedBytes)));
}

std::string parsedValue(const ns::Value& value) {
  Value masked = value;
  maskMembers(masked);
  return truncated(writeJSON(masked));
}

std::string url(std::string_view url) {
  std::string text(url);
  // User information: "scheme://user:password@host/..." keeps only the user name.
  if (const std::size_t scheme = text.find("://"); scheme != std::string::npos) {
    const std::size_t authorityStart = scheme + 3;
    const std::size_t authorityEnd = text.find_first_of("/?#", authorityStart);
    const std::size_t at = text.rfind('@', authorityEnd == std::string::npos ? text.size() : authorityEnd);
    if (at != std::string::npos && at >= authorityStart) {
      const std::size_t colon = text.find(':', authorityStart);
      if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, kMask);
    }
  }
  // Names are looked for as pairs in the query and fragment; the path has its own forms
  // (maskedPath). A host may hold "key" followed by ":" without anything secret.
  const std::size_t query = text.find_first_of("?#");
  const std::size_t scheme = text.find("://");
  const std::size_t pathStart =
      scheme == std::string::npos || (query != std::string::npos && scheme > query) ? 0 : text.find('/', scheme + 3);
  const std::size_t pathEnd = query == std::string::npos ? text.size() : query;
  std::string out;
  if (pathStart == std::string::npos || pathStart > pathEnd) {
    out = text.substr(0, pathEnd);
  } else {
    out = text.substr(0, pathStart) + maskedPath(std::string_view(text).substr(pathStart, pathEnd - pathStart));
  }
  if (query != std::string::npos) out += maskPairs(std::string_view(text).substr(query));
  return out;
}

std::string presence(const Secret& secret) { return secret.empty() ? "(unset)" : "(set)"; }

}  // namespace ns::redact
