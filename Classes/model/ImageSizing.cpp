#include "Classes/model/ImageSizing.h"

#include <fmt/format.h>

namespace zarn {

std::string appendingQuery(const std::string& url, const std::string& query) {
  // The query goes before a "#fragment", which the page never sends to its server.
  const std::size_t hash = url.find('#');
  const std::string beforeFragment = url.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
  const char separator = beforeFragment.find('?') == std::string::npos ? '?' : '&';
  return beforeFragment + separator + query + fragment;
}

std::optional<std::string> sizedImageUrl(const std::optional<std::string>& base, int width, int height, int quality) {
  if (!base || base->empty()) return std::nullopt;  // no picture: nothing to size
  return appendingQuery(*base,
                        fmt::format("width={}&height={}&crop=auto&scale=both&quality={}", width, height, quality));
}

std::optional<std::string> widthSizedImageUrl(const std::optional<std::string>& base, int width, int quality) {
  if (!base || base->empty()) return std::nullopt;
  return appendingQuery(*base, fmt::format("width={}&crop=auto&scale=both&quality={}", width, quality));
}

}  // namespace zarn
