/*
 * Builds the ad server's GET query from an AdRequest and joins it to a server URL. requestQuery
 * writes name=value items in a fixed order through item, which escapes every value. The asset
 * items (caid, vdur, vprn) appear only when a video asset is set. requestURL picks the separator
 * so the query starts a new query string or extends one the URL already has.
 */
#include "platform/vendor/ads/AdRequestQuery.h"

#include <fmt/format.h>

#include "platform/foundation/URL.h"

namespace ads {

namespace {

// A "&" goes in only after an earlier item, so the first item has no leading separator.
void item(std::string& query, std::string_view name, std::string_view value) {
  if (!query.empty()) query += '&';
  query += name;
  query += '=';
  query += ns::escapeQueryValue(value);
}

}  // namespace

std::string requestQuery(const AdRequest& request) {
  std::string query;
  item(query, "nw", std::to_string(request.networkId));
  item(query, "prof", request.playerProfile);
  // Only mode 2 is "live"; any other value, including the default 1, is sent as "on-demand".
  item(query, "mode", request.mode == 2 ? "live" : "on-demand");
  item(query, "csid", request.siteSection);
  if (request.videoAsset) {
    item(query, "caid", *request.videoAsset);
    item(query, "vdur", fmt::format("{}", request.videoDuration));
  }
  item(query, "pvrn", std::to_string(request.pageViewRandom));
  if (request.videoAsset) item(query, "vprn", std::to_string(request.videoPlayRandom));
  // Key and value are joined by "=" and then escaped together, so an "=" or "&" inside them stays
  // within the one kv item.
  for (const auto& [key, value] : request.keyValues) item(query, "kv", key + "=" + value);
  for (const auto& slot : request.temporalSlots) item(query, "tslot", slot);
  for (const auto& slot : request.nonTemporalSlots) {
    item(query, "nslot", fmt::format("{},{}x{}", slot.customId, slot.width, slot.height));
  }
  item(query, "resp", "json");
  return query;
}

std::string requestURL(const std::string& serverURL, const AdRequest& request) {
  std::string url = serverURL;
  if (url.empty() || (url.back() != '?' && url.back() != '&')) {
    url += url.find('?') == std::string::npos ? '?' : '&';
  }
  return url + requestQuery(request);
}

}  // namespace ads
