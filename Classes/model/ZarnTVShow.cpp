/*
 * Reads one schedule show from its dictionary and formats its start time for display.
 */
#include "Classes/model/ZarnTVShow.h"

#include "Classes/model/TimeHelpers.h"
#include "platform/foundation/DateFormatter.h"

std::shared_ptr<ZarnTVShow> ZarnTVShow::initFromDictionary(const ns::Value& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto show = std::make_shared<ZarnTVShow>();
  show->showId_ = ns::stringForKey(dictionary, "id");
  show->title_ = ns::stringForKey(dictionary, "title");
  show->description_ = ns::stringForKey(dictionary, "description");
  // The start stays empty when stringForKey gives nothing for "starttime".
  if (const auto start = ns::stringForKey(dictionary, "starttime"))
    show->startTime_ = zarn::getDateFromUTCString(*start);
  return show;
}

std::string ZarnTVShow::startTimeString() const {
  // With no start, the result is an empty string rather than a formatted time.
  if (!startTime_) return {};
  return ns::DateFormatter::withPattern("hh:mma").stringFromDate(*startTime_);
}
