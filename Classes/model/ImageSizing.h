#pragma once
// Sized image URLs: the image service behind the catalogue's "image_url" takes the size and
// quality in the query. A base URL that already carries a query gets the size after "&".

#include <optional>
#include <string>

namespace zarn {

// `url` with `query` appended: after "?" when the URL has no query yet, else after "&"; always
// before a "#fragment".
std::string appendingQuery(const std::string& url, const std::string& query);

// base?width=W&height=H&crop=auto&scale=both&quality=Q; absent when the base is absent or empty.
std::optional<std::string> sizedImageUrl(const std::optional<std::string>& base, int width, int height, int quality);
// base?width=W&crop=auto&scale=both&quality=Q; absent when the base is absent or empty.
std::optional<std::string> widthSizedImageUrl(const std::optional<std::string>& base, int width, int quality);

}  // namespace zarn
