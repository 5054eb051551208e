/*
 * Reads the ad server's JSON answer into slots and ads, and writes it back in the same form.
 * fromJSON walks the "slots" array through readSlot, which walks each slot's "ads" through readAd;
 * both read their numbers with readDuration and readSize. A single bad slot or ad makes the whole
 * answer nothing. toJSON leaves out the fields that read back as absent or empty.
 */
#include "platform/vendor/ads/AdAnswer.h"

#include <cmath>

#include "platform/foundation/Value.h"

namespace ads {

namespace {

// An absent key reads as 0, since a display ad has no duration. A non-number, NaN, infinity or
// negative value such as -1 gives nothing, and the caller then rejects the whole ad or slot.
std::optional<double> readDuration(const ns::Value& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end()) return 0.0;
  if (!found->is_number()) return std::nullopt;
  double value = found->get<double>();
  if (!std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

// An absent key reads as 0. Only whole numbers from 0 to 100000 pass: 640 reads as 640, while 1.5,
// -1 and 200000 give nothing. Because of that bound, the narrowing to int cannot overflow.
std::optional<int> readSize(const ns::Value& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end()) return 0;
  if (!found->is_number_integer() || found->get<long long>() < 0 || found->get<long long>() > 100000) {
    return std::nullopt;
  }
  return static_cast<int>(found->get<long long>());
}

std::optional<AnsweredAd> readAd(const ns::Value& value) {
  if (!value.is_object()) return std::nullopt;
  auto duration = readDuration(value, "duration");
  auto width = readSize(value, "width");
  auto height = readSize(value, "height");
  if (!duration || !width || !height) return std::nullopt;
  AnsweredAd ad{*duration, *width, *height, {}};
  // A "clickThrough" that is not a string is passed over rather than rejecting the ad.
  if (auto click = value.find("clickThrough"); click != value.end() && click->is_string()) {
    ad.clickThrough = click->get<std::string>();
  }
  return ad;
}

std::optional<AnsweredSlot> readSlot(const ns::Value& value) {
  if (!value.is_object()) return std::nullopt;
  auto id = value.find("customId");
  auto positionClass = value.find("timePositionClass");
  // Both the custom id (a string) and the time-position class (an integer) are required.
  if (id == value.end() || !id->is_string() || positionClass == value.end() || !positionClass->is_number_integer()) {
    return std::nullopt;
  }
  AnsweredSlot slot{id->get<std::string>(), positionClass->get<int>(), {}, std::nullopt};
  // An absent "ads" leaves the slot with no ads, but an "ads" that is not an array rejects the
  // slot.
  if (auto ads = value.find("ads"); ads != value.end()) {
    if (!ads->is_array()) return std::nullopt;
    for (const auto& item : *ads) {
      auto ad = readAd(item);
      if (!ad) return std::nullopt;
      slot.ads.push_back(*ad);
    }
  }
  // Checked first because readDuration would turn an absent key into 0. This keeps "absent"
  // (nullopt) apart from an explicit 0.
  if (value.contains("totalDuration")) {
    auto total = readDuration(value, "totalDuration");
    if (!total) return std::nullopt;
    slot.totalDuration = *total;
  }
  return slot;
}

}  // namespace

std::optional<AdAnswer> AdAnswer::fromJSON(const ns::Value& value) {
  if (!value.is_object()) return std::nullopt;
  auto slots = value.find("slots");
  if (slots == value.end() || !slots->is_array()) return std::nullopt;
  AdAnswer answer;
  // An empty "slots" array gives an answer with no slots.
  for (const auto& item : *slots) {
    auto slot = readSlot(item);
    if (!slot) return std::nullopt;
    answer.slots.push_back(std::move(*slot));
  }
  return answer;
}

ns::Value AdAnswer::toJSON() const {
  ns::Value slotsValue = ns::Value::array();
  for (const auto& slot : slots) {
    ns::Value adsValue = ns::Value::array();
    for (const auto& ad : slot.ads) {
      ns::Value adValue = {{"duration", ad.duration}, {"width", ad.width}, {"height", ad.height}};
      if (!ad.clickThrough.empty()) adValue["clickThrough"] = ad.clickThrough;
      adsValue.push_back(std::move(adValue));
    }
    ns::Value slotValue = {
        {"customId", slot.customId}, {"timePositionClass", slot.timePositionClass}, {"ads", adsValue}};
    if (slot.totalDuration) slotValue["totalDuration"] = *slot.totalDuration;
    slotsValue.push_back(std::move(slotValue));
  }
  return {{"slots", slotsValue}};
}

}  // namespace ads
