#include "platform/foundation/Redact.h"

#include <array>
#include <cctype>

#include "platform/foundation/JSON.h"

namespace ns::redact {

namespace {

constexpr std::array<std::string_view, 11> kSecretNames = {
    "session_token", "token",  "access_token", "accessToken", "facebookToken", "authToken",
    "password",      "secret", "sk",           "api_key",     "api_sig"};

constexpr std::string_view kTruncated = "...(truncated)";

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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
  }
}

// The end of a value that starts at `at`: a quoted string (escapes skipped), a bracketed object or
// array (strings inside skipped), or bare text up to a separator. An unterminated value runs to
// the end, so a value cut off by truncation is masked whole.
std::size_t endOfValue(std::string_view text, std::size_t at) {
  const char first = text[at];
  if (first == '"' || first == '\'') {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == first) {
        return i + 1;
      }
    }
    return text.size();
  }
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
  std::size_t i = at;
  while (i < text.size() && !isSpace(text[i]) &&
         std::string_view("&,;}]<\"'").find(text[i]) == std::string_view::npos) {
    ++i;
  }
  return i;
}

// Masks the values of secret names in text that is not (whole) JSON: form bodies, query strings,
// JSON cut short, HTML. A name is a whole word followed by an optional closing quote, then ":" or
// "=".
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
    if (j < text.size() && (text[j] == '"' || text[j] == '\'')) ++j;
    while (j < text.size() && isSpace(text[j])) ++j;
    if (j >= text.size() || (text[j] != ':' && text[j] != '=')) continue;
    ++j;
    while (j < text.size() && isSpace(text[j])) ++j;
    out.append(text.substr(i, j - i));
    if (j >= text.size()) {
      i = j;
      continue;
    }
    const std::size_t valueEnd = endOfValue(text, j);
    const bool quoted = text[j] == '"' || text[j] == '\'';
    if (quoted) out += text[j];
    out += kMask;
    if (quoted && valueEnd > j + 1 && text[valueEnd - 1] == text[j]) out += text[j];
    i = valueEnd;
  }
  return out;
}

}  // namespace

bool isSecretName(std::string_view name) {
  for (std::string_view secret : kSecretNames) {
    if (secret.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < name.size(); ++i) {
      same = std::tolower(static_cast<unsigned char>(secret[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return true;
  }
  return false;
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
  return maskPairs(text);
}

std::string presence(const Secret& secret) { return secret.empty() ? "(unset)" : "(set)"; }

}  // namespace ns::redact
