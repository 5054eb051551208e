/*
 * Serves the ad route from a JSON fixture. The route handler reads and parses the fixture on each
 * request and answers 500 when the fixture is not an object; otherwise it passes the fixture to
 * `answer`. `answer` splits the request target's query into unescaped name/value pairs, then reads
 * the network, video-asset, temporal-slot and display-slot parameters. From those it builds a
 * "slots" array out of the fixture's pre-roll ads, pre-roll slots and banner ad.
 */
#include "service/AdServer.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/JSON.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

// Every query item of the target in order, names and values unescaped ("+" stays as it is).
std::vector<std::pair<std::string, std::string>> queryItems(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> items;
  // A target without '?' has no query, so the item list stays empty.
  auto start = target.find('?');
  if (start == std::string::npos) return items;
  std::string_view query(target);
  query.remove_prefix(start + 1);
  while (!query.empty()) {
    // Items are split on '&'. With no '&' left, `end` is npos, `substr` takes the rest of the
    // query and the loop stops after this item; "a=1&b" gives ("a","1") and ("b","").
    auto end = query.find('&');
    auto item = query.substr(0, end);
    auto equals = item.find('=');
    auto name = ns::percentDecode(item.substr(0, equals));
    // An item with no '=' gets an empty value.
    auto value = ns::percentDecode(equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1));
    // Items whose name or value fails to decode, or whose name is empty, are dropped; repeated
    // names are all kept in order.
    if (name && value && !name->empty()) items.emplace_back(std::move(*name), std::move(*value));
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return items;
}

Reply answer(const Request& request, const ns::Value& fixture) {
  auto items = queryItems(request.target);
  bool hasNetwork = false;
  bool hasVideoAsset = false;
  std::vector<std::string> temporal;
  std::vector<std::string> display;
  for (const auto& [name, value] : items) {
    // The last "nw" item decides, and an empty value counts as no network.
    if (name == "nw") hasNetwork = !value.empty();
    // "caid" counts even when its value is empty.
    if (name == "caid") hasVideoAsset = true;
    if (name == "tslot") temporal.push_back(value);
    // Only the custom id before the first comma is kept; a value without a comma is kept whole,
    // because find returns npos.
    if (name == "nslot") display.push_back(value.substr(0, value.find(',')));
  }
  if (!hasNetwork) return Reply::json({{"error", "no network"}}, 400);

  ns::Value slots = ns::Value::array();
  if (hasVideoAsset) {
    for (const auto& id : temporal) {
      slots.push_back(
          {{"customId", id}, {"timePositionClass", 1}, {"ads", fixture.value("prerollAds", ns::Value::array())}});
    }
    // The fixture's own pre-roll slots are used only when a video asset is present and no "tslot"
    // was asked.
    if (temporal.empty()) {
      for (const auto& slot : fixture.value("prerollSlots", ns::Value::array())) slots.push_back(slot);
    }
  }
  // Display slots do not depend on "caid": each "nslot" yields a slot with or without a video
  // asset.
  for (const auto& id : display) {
    slots.push_back({{"customId", id},
                     {"timePositionClass", 5},
                     {"ads", ns::Value::array({fixture.value("bannerAd", ns::Value::object())})}});
  }
  return Reply::json({{"slots", slots}});
}

}  // namespace

void addAdServerRoutes(Service& service) {
  service.route("GET", "/ad/p/1", [&service](const Request& request) {
    auto content = service.readFixture("ad/p/1.json");
    auto fixture = content ? ns::readJSON(*content).value : ns::Value();
    if (!fixture.is_object()) return Reply::json({{"error", "no fixture"}}, 500);
    return answer(request, fixture);
  });
}

}  // namespace zarn::service
