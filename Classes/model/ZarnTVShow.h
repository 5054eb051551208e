#pragma once
// One show of the TV channel's schedule: its id, title, description and start. The schedule itself
// (fetched, trimmed and stored) belongs to the TV coordinator; the panel, the bar, the schedule
// strip, the reminders and the measurement read shows.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/Value.h"

class ZarnTVShow {
public:
  ZarnTVShow() = default;
  ZarnTVShow(std::optional<ns::WallTime> startTime, std::optional<std::string> title)
      : startTime_(startTime), title_(std::move(title)) {}

  // A show from one dictionary of the schedule: "id", "title", "description" and "starttime"
  // ("2013-05-01T20:00:00+0000", or with a "Z" for UTC); a missing or unreadable member leaves its
  // field empty. Nothing when the value is not a dictionary.
  static std::shared_ptr<ZarnTVShow> initFromDictionary(const ns::Value& dictionary);

  const std::optional<std::string>& showId() const { return showId_; }
  void setShowId(std::optional<std::string> showId) { showId_ = std::move(showId); }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
  const std::optional<std::string>& description() const { return description_; }
  void setDescription(std::optional<std::string> description) { description_ = std::move(description); }
  const std::optional<ns::WallTime>& startTime() const { return startTime_; }
  void setStartTime(std::optional<ns::WallTime> startTime) { startTime_ = startTime; }

  // The start as the user reads it: "hh:mma" (08:30PM) in the user's locale and time zone; "" with
  // no start.
  std::string startTimeString() const;

  // Whether the show is on air at `now` with `next` after it: it has started (its start is not
  // later than now) and `next` has not (no start, or a start not earlier than now), as the
  // schedule's trimming counts them. The last show (no next) is never marked.
  bool isOnAirBefore(const ZarnTVShow* next, ns::WallTime now) const {
    return next && startTime_ && *startTime_ <= now && (!next->startTime_ || *next->startTime_ >= now);
  }

private:
  std::optional<std::string> showId_;
  std::optional<ns::WallTime> startTime_;
  std::optional<std::string> title_;
  std::optional<std::string> description_;
};
