#include "platform/foundation/URL.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <memory>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/TextCase.h"

namespace ns {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// The characters a URL may hold besides "%" escapes: unreserved, gen-delims and sub-delims.
bool isUrlCharacter(unsigned char c) {
  if (isUnreserved(c)) return true;
  switch (c) {
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}

bool hasOnlyUrlCharacters(std::string_view text) {
  bool seenFragment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // A "%" needs two more characters. For "%4" (size 2), i + 2 is 2, which is not below 2, so
      // it fails; for "%41" (size 3), 2 is below 3, so the check goes on to the digits.
      if (i + 2 >= text.size()) return false;
      if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      // This skips both hex digits; the loop's own ++i then moves past the second.
      i += 2;
      continue;
    }
    // "#" is handled here, before isUrlCharacter, so only the first one is accepted and any later
    // "#" fails the whole text.
    if (c == '#') {
      if (seenFragment) return false;
      seenFragment = true;
      continue;
    }
    if (!isUrlCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Length of "scheme" in "scheme:...", or 0 when the text does not start with a scheme.
std::size_t schemeLength(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ':') return i;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

struct CurlUrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};

// Gives nothing both when curl reports an error (as for a part the URL lacks) and when it hands
// back null. The string is copied before owned frees curl's buffer on return.
std::optional<std::string> part(CURLU* u, CURLUPart which, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(u, which, &raw, flags) != CURLUE_OK || !raw) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

// When percentDecode gives nothing, the text comes back as written instead of failing.
std::string unescape(std::string_view text) { return percentDecode(text).value_or(std::string(text)); }

// Characters a path segment keeps besides the unreserved ones (RFC 3986 pchar without "%").
constexpr std::string_view kSegmentExtras = "!$&'()*+,;=:@";
// A query name or value keeps fewer: "&", "=" and "+" would change how the query reads.
constexpr std::string_view kQueryExtras = "!$'()*,;:@";

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
  if (text.empty() || !hasOnlyUrlCharacters(text)) return std::nullopt;

  URL url;
  url.text_ = std::string(text);
  const std::size_t schemeEnd = schemeLength(text);
  // For "mailto:x@y", schemeEnd is 6 and rest is "x@y". Without a scheme, rest is the whole text.
  const std::string_view rest = schemeEnd ? text.substr(schemeEnd + 1) : text;

  // Only a scheme followed by "//" goes to libcurl. CURLU_NON_SUPPORT_SCHEME lets curl accept
  // schemes it does not itself handle.
  if (schemeEnd && rest.substr(0, 2) == "//") {
    CurlUrl handle(curl_url());
    if (!handle) return std::nullopt;
    if (curl_url_set(handle.get(), CURLUPART_URL, url.text_.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
      return std::nullopt;
    }
    url.hierarchical_ = true;
    url.scheme_ = asciiLowercased(text.substr(0, schemeEnd));
    url.host_ = part(handle.get(), CURLUPART_HOST).value_or("");
    if (auto port = part(handle.get(), CURLUPART_PORT)) {
      int value = 0;
      std::from_chars(port->data(), port->data() + port->size(), value);
      url.port_ = value;
    }
    url.path_ = part(handle.get(), CURLUPART_PATH).value_or("");
    if (auto query = part(handle.get(), CURLUPART_QUERY)) {
      // hasQuery_ tells a query that is present from one that is absent, since query_ alone would
      // be "" for either.
      url.query_ = *query;
      url.hasQuery_ = true;
    }
    url.fragment_ = part(handle.get(), CURLUPART_FRAGMENT).value_or("");
    return url;
  }

  // A relative reference ("path?query#fragment") or an opaque URL ("mailto:someone@host").
  if (schemeEnd) url.scheme_ = asciiLowercased(text.substr(0, schemeEnd));
  std::string_view body = rest;
  // The fragment is cut first, so a "?" inside it stays there: "a#b?c" gives fragment "b?c" and
  // path "a".
  if (auto hash = body.find('#'); hash != std::string_view::npos) {
    url.fragment_ = std::string(body.substr(hash + 1));
    body = body.substr(0, hash);
  }
  if (auto question = body.find('?'); question != std::string_view::npos) {
    url.query_ = std::string(body.substr(question + 1));
    url.hasQuery_ = true;
    body = body.substr(0, question);
  }
  url.path_ = std::string(body);
  return url;
}

std::optional<URL> URL::parse(std::string_view reference, const URL& base) {
  if (reference.empty() || !hasOnlyUrlCharacters(reference)) return std::nullopt;
  // A reference with its own scheme stands alone, and an opaque base has no path to resolve
  // against, so both parse as given.
  if (schemeLength(reference) || !base.isHierarchical()) return parse(reference);
  CurlUrl handle(curl_url());
  if (!handle) return std::nullopt;
  if (curl_url_set(handle.get(), CURLUPART_URL, base.text_.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  const std::string ref(reference);
  if (curl_url_set(handle.get(), CURLUPART_URL, ref.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  auto resolved = part(handle.get(), CURLUPART_URL);
  // The resolved text is parsed again, so every field comes from it and absoluteString is the
  // resolved form.
  return resolved ? parse(*resolved) : std::nullopt;
}

// For "mailto:x@y", scheme_ has 6 characters, so the substring starts at 7 and gives "x@y".
// scheme_ is a lower-cased copy of the text's own prefix, so the lengths match.
std::string URL::resourceSpecifier() const { return scheme_.empty() ? text_ : text_.substr(scheme_.size() + 1); }

std::string URL::decodedPath() const { return unescape(path_); }

// Splits the query on "&" and skips empty pieces, as in "a=1&&b=2". A piece without "=" gets an
// empty value, and only the first "=" splits, so "k=a=b" gives ("k", "a=b").
std::vector<std::pair<std::string, std::string>> URL::queryItems() const {
  std::vector<std::pair<std::string, std::string>> items;
  std::string_view rest = query_;
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view piece = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) {
      items.emplace_back(unescape(piece), "");
    } else {
      items.emplace_back(unescape(piece.substr(0, eq)), unescape(piece.substr(eq + 1)));
    }
  }
  return items;
}

std::optional<std::string> URL::queryValue(std::string_view name) const {
  for (auto& [key, value] : queryItems()) {
    // The first item with the name wins; later duplicates are never seen.
    if (key == name) return value;
  }
  return std::nullopt;
}

std::string escapePathSegment(std::string_view value) {
  // The allowed set is built once, on the first call.
  static const std::string allowed = std::string(kUnreservedCharacters) + std::string(kSegmentExtras);
  return percentEncode(value, allowed);
}

std::string escapeQueryValue(std::string_view value) {
  static const std::string allowed = std::string(kUnreservedCharacters) + std::string(kQueryExtras);
  return percentEncode(value, allowed);
}

// fragment_ keeps its "#" so that string() can append it as it is, while query_ drops its "?". For
// "v1/x?a=1#top", path_ is "v1/x", query_ is "a=1" and fragment_ is "#top".
UrlBuilder::UrlBuilder(std::string_view base) {
  std::string_view rest = base;
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    fragment_ = std::string(rest.substr(hash));
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string_view::npos) {
    query_ = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  path_ = std::string(rest);
}

UrlBuilder& UrlBuilder::path(std::string_view constantText) {
  path_ += constantText;
  return *this;
}

UrlBuilder& UrlBuilder::segment(std::string_view value) {
  // A "/" is added only when the path is empty or does not end in one. So "/v1/video/" with "abc"
  // gives "/v1/video/abc", with no double slash.
  if (path_.empty() || path_.back() != '/') path_ += '/';
  // "." and ".." would be dot segments, which every URL resolver removes (taking ".." one level
  // up, to another endpoint). Encoded, they stay one literal segment.
  if (value == ".")
    path_ += "%2E";
  else if (value == "..")
    path_ += "%2E%2E";
  else
    path_ += escapePathSegment(value);
  return *this;
}

UrlBuilder& UrlBuilder::segment(std::int64_t value) { return segment(std::to_string(value)); }

UrlBuilder& UrlBuilder::query(std::string_view name, std::string_view value) {
  // "&" goes only between items, so the first item follows the "?" that string() adds.
  if (!query_.empty()) query_ += '&';
  query_ += escapeQueryValue(name);
  query_ += '=';
  query_ += escapeQueryValue(value);
  return *this;
}

UrlBuilder& UrlBuilder::query(std::string_view name, std::int64_t value) {
  // The temporary from to_string lives until the end of the full expression, so the view stays
  // valid for the whole call.
  return query(name, std::string_view(std::to_string(value)));
}

std::string UrlBuilder::string() const {
  std::string out = path_;
  // The "?" is written only when there are items. The fragment comes last, with its own "#".
  if (!query_.empty()) out += '?' + query_;
  return out + fragment_;
}

}  // namespace ns
