#include "Classes/model/ImageSizing.h"

#include <fmt/format.h>

namespace zarn {

std::string appendingQuery(const std::string& url, const std::string& query) {
  const char separator = url.find('?') == std::string::npos ? '?' : '&';
  return url + separator + query;
}

std::optional<std::string> sizedImageUrl(const std::optional<std::string>& base, int width, int height, int quality) {
  if (!base) return std::nullopt;
  return appendingQuery(*base,
                        fmt::format("width={}&height={}&crop=auto&scale=both&quality={}", width, height, quality));
}

std::optional<std::string> widthSizedImageUrl(const std::optional<std::string>& base, int width, int quality) {
  if (!base) return std::nullopt;
  return appendingQuery(*base, fmt::format("width={}&crop=auto&scale=both&quality={}", width, quality));
}

}  // namespace zarn
