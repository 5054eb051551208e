#pragma once
// URLs as the device platform knows them, parsed with libcurl's URL API.
//
// A string parses only when every character is allowed in a URL: a space, a quote, "<", ">", "\",
// "^", "`", "{", "|", "}", a control or non-ASCII character, a "%" without two hex digits or a
// second "#" makes it invalid. A URL either has a scheme ("http://host/path", "mailto:x@y") or is
// a relative reference ("v1/genre/list.json?x=1").
//
// Outside values never go into a URL as raw text: build the URL with UrlBuilder, or escape the
// value with escapePathSegment / escapeQueryValue.
//
//   auto url = ns::UrlBuilder(base).path("/v1/video/").segment(isrc).path(".json")
//                  .query("extended", "true").url();

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ns {

class URL {
public:
  // The platform's URLWithString: nothing when the text is not a valid URL.
  static std::optional<URL> parse(std::string_view text);
  // Resolves a reference (absolute or relative) against `base`, as a browser would.
  static std::optional<URL> parse(std::string_view reference, const URL& base);

  // The text exactly as given (after resolving, the resolved text).
  const std::string& absoluteString() const { return text_; }

  bool hasScheme() const { return !scheme_.empty(); }
  // Lower-cased; "" for a relative reference.
  const std::string& scheme() const { return scheme_; }
  // "scheme://authority/..." rather than "scheme:opaque" (mailto:, tel:).
  bool isHierarchical() const { return hierarchical_; }
  // Everything after "scheme:"; the whole text for a relative reference.
  std::string resourceSpecifier() const;

  const std::string& host() const { return host_; }
  std::optional<int> port() const { return port_; }
  // As written, with its percent escapes; "" when the URL has none.
  const std::string& path() const { return path_; }
  std::string decodedPath() const;
  const std::string& query() const { return query_; }
  const std::string& fragment() const { return fragment_; }
  bool hasQuery() const { return hasQuery_; }

  // The query's "name=value" pairs in order, percent escapes removed ("+" stays "+").
  std::vector<std::pair<std::string, std::string>> queryItems() const;
  // The value of the first item named `name`.
  std::optional<std::string> queryValue(std::string_view name) const;

  bool isHttp() const { return scheme_ == "http" || scheme_ == "https"; }

  friend bool operator==(const URL& a, const URL& b) { return a.text_ == b.text_; }

private:
  URL() = default;

  std::string text_;
  std::string scheme_;
  bool hierarchical_ = false;
  std::string host_;
  std::optional<int> port_;
  std::string path_;
  std::string query_;
  bool hasQuery_ = false;
  std::string fragment_;
};

// Percent-encodes one path segment (UTF-8): "/", "?", "#", "%", space and everything else outside
// the characters a path segment may hold are encoded.
std::string escapePathSegment(std::string_view value);
// Percent-encodes one query name or value: like a segment, and also "&", "=" and "+".
std::string escapeQueryValue(std::string_view value);

// Builds a URL from a base, constant path text, escaped segments and escaped query items.
// Query items are appended with "&" when the base already has a query.
class UrlBuilder {
public:
  explicit UrlBuilder(std::string_view base);

  // Appends constant text of the program's own (never an outside value) as it is.
  UrlBuilder& path(std::string_view constantText);
  // Appends "/" (unless the path already ends with one) and the escaped value. "." and ".." are
  // written "%2E" and "%2E%2E", so that they name a segment and never move up the path.
  UrlBuilder& segment(std::string_view value);
  UrlBuilder& segment(std::int64_t value);
  UrlBuilder& query(std::string_view name, std::string_view value);
  UrlBuilder& query(std::string_view name, std::int64_t value);

  std::string string() const;
  std::optional<URL> url() const { return URL::parse(string()); }

private:
  std::string path_;
  std::string query_;
  std::string fragment_;
};

}  // namespace ns
