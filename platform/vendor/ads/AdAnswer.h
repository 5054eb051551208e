#pragma once
// The ad server's answer as the stand-in reads it, and the form tests script answers in:
//
//   {"slots": [{"customId": "s1", "timePositionClass": 1, "totalDuration": 30.0,
//               "ads": [{"duration": 15.0, "width": 640, "height": 360, "clickThrough": "https://..."}]}]}
//
// "totalDuration" may be absent (the sum of the ads' durations); "ads" may be empty or absent
// (a slot without ad instances). A display ad has a width and height and no duration.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace ads {

struct AnsweredAd {
  double duration = 0;
  int width = 0;
  int height = 0;
  std::string clickThrough;

  bool operator==(const AnsweredAd&) const = default;
};

struct AnsweredSlot {
  std::string customId;
  int timePositionClass = 0;
  std::vector<AnsweredAd> ads;
  std::optional<double> totalDuration;

  bool operator==(const AnsweredSlot&) const = default;
};

struct AdAnswer {
  std::vector<AnsweredSlot> slots;

  // Nothing when `value` is not an answer: not an object, no "slots" array, a slot without a
  // custom id or class, a negative or non-finite duration.
  static std::optional<AdAnswer> fromJSON(const ns::Value& value);
  ns::Value toJSON() const;

  bool operator==(const AdAnswer&) const = default;
};

}  // namespace ads
