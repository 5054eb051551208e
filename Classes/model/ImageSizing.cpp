/*
 * Appends size and quality parameters to image URLs. The new parameters go after any existing
 * query and before any fragment.
 */
#include "Classes/model/ImageSizing.h"

#include <string_view>

#include <fmt/format.h>

namespace zarn {

std::string appendingQuery(const std::string& url, const std::string& query) {
  // The query goes before a "#fragment", which the page never sends to its server.
  const std::string_view beforeFragment = std::string_view(url).substr(0, url.find('#'));
  const char separator = beforeFragment.find('?') == std::string_view::npos ? '?' : '&';
  std::string joined;
  joined.reserve(url.size() + 1 + query.size());
  // The remainder from the '#' onward is appended last. For example, "a.jpg?v=2#x" with "width=1"
  // becomes "a.jpg?v=2&width=1#x".
  joined.append(beforeFragment).append(1, separator).append(query).append(url, beforeFragment.size());
  return joined;
}

std::optional<std::string> sizedImageUrl(const std::optional<std::string>& base, int width, int height, int quality) {
  // An empty base gives no URL, rather than a bare query string.
  if (!base || base->empty()) return std::nullopt;  // no picture: nothing to size
  return appendingQuery(*base,
                        fmt::format("width={}&height={}&crop=auto&scale=both&quality={}", width, height, quality));
}

std::optional<std::string> widthSizedImageUrl(const std::optional<std::string>& base, int width, int quality) {
  if (!base || base->empty()) return std::nullopt;
  return appendingQuery(*base, fmt::format("width={}&crop=auto&scale=both&quality={}", width, quality));
}

}  // namespace zarn
