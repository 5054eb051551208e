#pragma once
// What the streaming measurement reads of the TV channel's player. The TV player sits above the
// analytics layer and implements this.

#include <cstdint>

class TVStreamReadings {
public:
  virtual ~TVStreamReadings() = default;

  // The size of the video on air.
  virtual float videoWidth() const = 0;
  virtual float videoHeight() const = 0;
  // The number of videos recognised on the stream so far, and the number of the current one within
  // its show (1 for the first).
  virtual std::int64_t clipNum() const = 0;
  virtual std::int64_t programClipNum() const = 0;
  // The playing position, for log lines only.
  virtual std::int64_t currentPosition() const = 0;
};
