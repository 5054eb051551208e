#pragma once
// One show of the TV channel's schedule, as far as the rest of the application reads it: when it
// starts and its title. The schedule itself belongs to the TV coordinator.

#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/TimeTypes.h"

class ZarnTVShow {
public:
  ZarnTVShow() = default;
  ZarnTVShow(std::optional<ns::WallTime> startTime, std::optional<std::string> title)
      : startTime_(startTime), title_(std::move(title)) {}

  const std::optional<ns::WallTime>& startTime() const { return startTime_; }
  void setStartTime(std::optional<ns::WallTime> startTime) { startTime_ = startTime; }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

private:
  std::optional<ns::WallTime> startTime_;
  std::optional<std::string> title_;
};
