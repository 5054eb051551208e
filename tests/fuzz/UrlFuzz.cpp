// URLs from outside (links, replies, redirects) and values that the builder puts into URLs.
// Parsing and resolving take any text; a value given to UrlBuilder always stays one path segment
// or one query value of the endpoint it was meant for, and reads back unchanged.

#include "platform/foundation/Encoding.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/URL.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using zarn::fuzz::require;

constexpr std::string_view kEndpointBase = "https://api.zarn.test:8443/v1/video";
constexpr std::string_view kEndpointEnd = "/info.json";

void readAllParts(const ns::URL& url) {
  url.resourceSpecifier();
  url.decodedPath();
  url.queryItems();
  url.queryValue("id");
}

void checkBuilder(std::string_view segment, std::string_view name, std::string_view value) {
  const auto url =
      ns::UrlBuilder(kEndpointBase).segment(segment).path(kEndpointEnd).query(name, value).query("n", 1).url();
  require(url.has_value(), "a built URL parses");
  require(url->scheme() == "https" && url->host() == "api.zarn.test" && url->port() == 8443,
          "a built URL keeps its server");
  const std::string& path = url->path();
  const std::string prefix = "/v1/video/";
  require(path.starts_with(prefix) && path.ends_with(kEndpointEnd), "a built URL keeps its endpoint");
  const std::string_view written =
      std::string_view(path).substr(prefix.size(), path.size() - prefix.size() - kEndpointEnd.size());
  require(written.find('/') == std::string_view::npos, "a segment stays one segment");
  if (ns::isValidUTF8(segment)) require(ns::percentDecode(written) == segment, "a segment reads back");
  if (ns::isValidUTF8(name) && ns::isValidUTF8(value)) {
    require(url->queryValue(name) == value, "a query value reads back");
    if (name != "n") require(url->queryValue("n") == "1", "the next query item stays apart");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = zarn::fuzz::text(data, size);
  if (auto url = ns::URL::parse(input)) readAllParts(*url);
  ns::redact::url(input);

  const auto piece = zarn::fuzz::pieces(input, 4);
  static const auto base = ns::URL::parse("https://api.zarn.test/v1/a/b?x=1#top");
  if (auto resolved = ns::URL::parse(piece[0], *base)) readAllParts(*resolved);
  ns::UrlBuilder(piece[0]).segment(piece[1]).query(piece[2], piece[3]).string();
  checkBuilder(piece[1], piece[2], piece[3]);
  return 0;
}
