#pragma once
// The ICU zones of the platform's date and zone helpers, kept per thread: reading a zone from ICU's
// data costs far more than using one, and a zone is asked for by name at every date formatted.

#include <string_view>

#include <unicode/timezone.h>

namespace ns {

// The zone named `name` on this thread, or nullptr when ICU does not know the name. Valid for
// the thread's life; clone it to hand it to ICU.
const icu::TimeZone* knownIcuZone(std::string_view name);
// The zone named `name`; UTC for a name ICU does not know.
const icu::TimeZone& icuZoneOrUTC(std::string_view name);

}  // namespace ns
