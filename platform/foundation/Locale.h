#pragma once
// The user's locale and time zone, as date and number formatting read them.
// Tests set both with the ...ForTesting setters; the singleton reset clears what they set.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/TimeTypes.h"

namespace ns {

class Locale {
public:
  // "en_US": what a test set, else $LANG without encoding or modifier ("de_DE.UTF-8" gives
  // "de_DE"), else "en_US" ("C" and "POSIX" also give "en_US").
  static std::string currentIdentifier();
  static std::string languageCode();  // "en"
  static std::string countryCode();   // "US"; "" when the identifier names no region
  static void setCurrentForTesting(std::string_view identifier);
};

class TimeZone {
public:
  // The IANA name of the user's zone: what a test set, else $TZ (":Europe/Paris" and
  // ".../zoneinfo/Europe/Paris" give "Europe/Paris"), else "UTC". A name the zone database does not
  // know gives "UTC".
  static std::string defaultName();
  static void setDefaultForTesting(std::string_view name);
  // True when the zone database knows `name` ("Europe/Paris", "UTC", "GMT+02:00").
  static bool isKnown(std::string_view name);
  // Seconds east of UTC in `name` (the default zone when empty) at `date`, summer time included.
  static std::int64_t secondsFromGMT(WallTime date, std::string_view name = {});
};

}  // namespace ns
