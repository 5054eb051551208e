/*
 * Answers locale and time-zone questions from test overrides first, then the LANG and TZ
 * environment variables, and resolves zone names to ICU zones through a per-thread cache. Both
 * setters write, and both readers copy out of, one mutex-guarded singleton before doing anything
 * slower. knownIcuZone is the one way a name becomes a zone: isKnown, defaultName and
 * secondsFromGMT all go through it, so a name ICU does not know is treated the same everywhere.
 */
#include "platform/foundation/Locale.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "platform/foundation/IcuZones.h"
#include "platform/foundation/Singleton.h"

namespace ns {

namespace {

struct TestOverrides {
  std::mutex mutex;
  std::optional<std::string> locale;
  std::optional<std::string> timeZone;
};

TestOverrides& overrides() {
  static SingletonHolder<TestOverrides> holder;
  return holder.get();
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Cuts at the first '.' or '@', so "de_DE.UTF-8@euro" gives "de_DE"; an unset LANG and the C and
// POSIX locales fall back to en_US.
std::string localeFromLang(std::string lang) {
  lang = lang.substr(0, lang.find_first_of(".@"));
  if (lang.empty() || lang == "C" || lang == "POSIX") return "en_US";
  return lang;
}

std::string zoneFromTZ(std::string tz) {
  if (!tz.empty() && tz.front() == ':') tz.erase(0, 1);
  // Keeps only what follows "zoneinfo/" (9 characters), so "/usr/share/zoneinfo/Europe/Paris"
  // gives "Europe/Paris".
  if (auto at = tz.find("zoneinfo/"); at != std::string::npos) tz.erase(0, at + 9);
  return tz;
}

std::unique_ptr<icu::TimeZone> createZone(std::string_view name) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())))));
}

}  // namespace

const icu::TimeZone* knownIcuZone(std::string_view name) {
  // Names come from the code, the user's settings and the service's replies: few per thread. The
  // bound only keeps a stream of odd names from growing the map for good.
  constexpr std::size_t kMostZones = 64;
  // Each thread has its own cache, so no lock is taken; unknown names are cached as null, so a
  // repeated bad name is not looked up again.
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::TimeZone>> zones;
  const std::string key(name);
  if (const auto found = zones.find(key); found != zones.end()) return found->second.get();
  auto zone = name.empty() ? nullptr : createZone(name);
  // ICU hands back its unknown zone rather than null for a name it does not know; comparing
  // against it turns that into null.
  if (zone && *zone == icu::TimeZone::getUnknown()) zone = nullptr;
  // Clears the whole map rather than one entry, which ends the life of every pointer this thread
  // handed out before.
  if (zones.size() >= kMostZones) zones.clear();
  return zones.emplace(key, std::move(zone)).first->second.get();
}

const icu::TimeZone& icuZoneOrUTC(std::string_view name) {
  const icu::TimeZone* zone = knownIcuZone(name);
  return zone ? *zone : *knownIcuZone("UTC");
}

std::string Locale::currentIdentifier() {
  {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    // The override is copied out under the lock; the environment is read after the lock is
    // released.
    if (o.locale) return *o.locale;
  }
  return localeFromLang(environment("LANG"));
}

std::string Locale::languageCode() { return icu::Locale(currentIdentifier().c_str()).getLanguage(); }
std::string Locale::countryCode() { return icu::Locale(currentIdentifier().c_str()).getCountry(); }

void Locale::setCurrentForTesting(std::string_view identifier) {
  auto& o = overrides();
  std::lock_guard lock(o.mutex);
  o.locale = std::string(identifier);
}

std::string TimeZone::defaultName() {
  std::string name;
  {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    if (o.timeZone) name = *o.timeZone;
  }
  if (name.empty()) name = zoneFromTZ(environment("TZ"));
  return isKnown(name) ? name : "UTC";
}

void TimeZone::setDefaultForTesting(std::string_view name) {
  auto& o = overrides();
  std::lock_guard lock(o.mutex);
  o.timeZone = std::string(name);
}

bool TimeZone::isKnown(std::string_view name) { return knownIcuZone(name) != nullptr; }

std::int64_t TimeZone::secondsFromGMT(WallTime date, std::string_view name) {
  // An empty name means the default zone; an unknown name ends up as UTC through icuZoneOrUTC.
  const icu::TimeZone* zone = &icuZoneOrUTC(name.empty() ? defaultName() : std::string(name));
  const double millis = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // With local set to false, millis is read as UTC; raw is the standard offset and dst the
  // summer-time shift, both in milliseconds, e.g. Paris in July gives 3600000 and 3600000, so 7200
  // seconds.
  zone->getOffset(millis, false, raw, dst, status);
  // A failed lookup reports 0, the same as UTC.
  if (U_FAILURE(status)) return 0;
  return (static_cast<std::int64_t>(raw) + dst) / 1000;
}

}  // namespace ns
