#include "platform/foundation/DateFormatter.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/IcuZones.h"
#include "platform/foundation/Locale.h"

namespace ns {

namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

icu::DateFormat::EStyle icuStyle(DateStyle style) {
  switch (style) {
    case DateStyle::None:
      return icu::DateFormat::kNone;
    case DateStyle::Short:
      return icu::DateFormat::kShort;
    case DateStyle::Medium:
      return icu::DateFormat::kMedium;
    case DateStyle::Long:
      return icu::DateFormat::kLong;
    case DateStyle::Full:
      return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

// ICU counts milliseconds in a double. Whole milliseconds go across as integers and only the
// fraction in floating point: a double cannot hold the nanoseconds of dates after about 2116
// exactly, and rounding them would move a date across a second boundary.
UDate toUDate(WallTime date) {
  const auto sinceEpoch = date.time_since_epoch();
  const auto whole = std::chrono::floor<std::chrono::milliseconds>(sinceEpoch);
  return static_cast<double>(whole.count()) + static_cast<double>((sinceEpoch - whole).count()) / 1e6;
}

// Nothing when the date lies outside what WallTime holds (about 1678 to 2261): a text can name
// the year 9999, and converting it would overflow.
std::optional<WallTime> fromUDate(UDate millis) {
  constexpr auto kLimit = std::chrono::duration_cast<std::chrono::milliseconds>(WallTime::duration::max()).count();
  if (!(millis > -static_cast<double>(kLimit) && millis < static_cast<double>(kLimit))) return std::nullopt;
  const double whole = std::floor(millis);
  const auto fraction = std::chrono::nanoseconds(std::llround((millis - whole) * 1e6));
  return WallTime(std::chrono::milliseconds(static_cast<std::int64_t>(whole)) + fraction);
}

}  // namespace

DateFormatter::DateFormatter() : locale_(Locale::currentIdentifier()), timeZone_(TimeZone::defaultName()) {}

DateFormatter DateFormatter::fixedFormat(std::string_view pattern, std::string_view timeZone) {
  DateFormatter f;
  f.pattern_ = pattern;
  f.locale_ = kPOSIXLocale;
  f.timeZone_ = timeZone;
  f.gregorian_ = true;
  return f;
}

DateFormatter DateFormatter::withPattern(std::string_view pattern) {
  DateFormatter f;
  f.pattern_ = pattern;
  return f;
}

DateFormatter DateFormatter::withStyles(DateStyle dateStyle, DateStyle timeStyle) {
  DateFormatter f;
  f.dateStyle_ = dateStyle;
  f.timeStyle_ = timeStyle;
  return f;
}

void DateFormatter::setDateStyle(DateStyle style) {
  dateStyle_ = style;
  pattern_.clear();
}

void DateFormatter::setTimeStyle(DateStyle style) {
  timeStyle_ = style;
  pattern_.clear();
}

namespace {

// ICU builds each formatter, and its calendar, in ICU's own default zone before it is given the
// zone asked for. Left unset, that default is detected from the host the first time (the host's
// zone file compared with the zone folder's, milliseconds). Every formatter here gets its zone
// explicitly and nothing reads ICU's default, so it is set once to the platform's default zone.
void setIcuDefaultZoneOnce() {
  static std::once_flag once;
  std::call_once(once, [] { icu::TimeZone::adoptDefault(icuZoneOrUTC(TimeZone::defaultName()).clone()); });
}

// The ICU formatter, or nullptr when it would format nothing (no pattern, both styles None).
std::unique_ptr<icu::DateFormat> makeFormat(const std::string& pattern, DateStyle dateStyle, DateStyle timeStyle,
                                            const std::string& localeId, const std::string& zoneName, bool gregorian) {
  setIcuDefaultZoneOnce();
  const icu::Locale locale(localeId.c_str());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format;
  if (!pattern.empty()) {
    format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), locale, status);
  } else if (dateStyle != DateStyle::None || timeStyle != DateStyle::None) {
    format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale));
  }
  if (!format || U_FAILURE(status)) return nullptr;
  std::unique_ptr<icu::TimeZone> zone(icuZoneOrUTC(zoneName).clone());
  if (gregorian) {
    auto calendar = std::make_unique<icu::GregorianCalendar>(*zone, locale, status);
    if (U_FAILURE(status)) return nullptr;
    format->adoptCalendar(calendar.release());
  }
  format->adoptTimeZone(zone.release());
  format->setLenient(false);
  return format;
}

// Building an ICU formatter (its patterns, symbols, calendar and zone read from ICU's data) costs
// far more than formatting a date, so each thread keeps the formatters it built, one per pattern
// or styles, locale, zone and calendar. ICU's formatters are not safe to share between threads
// (parsing moves their calendar); a thread's own are only ever used by it.
class ThreadFormats {
public:
  icu::DateFormat* find(const std::string& pattern, DateStyle dateStyle, DateStyle timeStyle,
                        const std::string& localeId, const std::string& zoneName, bool gregorian) {
    key_.clear();
    key_.append(pattern).push_back('\x1F');
    key_.append(localeId).push_back('\x1F');
    key_.append(zoneName).push_back('\x1F');
    key_.push_back(static_cast<char>('0' + static_cast<int>(dateStyle)));
    key_.push_back(static_cast<char>('0' + static_cast<int>(timeStyle)));
    key_.push_back(gregorian ? 'g' : 'l');
    if (const auto found = formats_.find(key_); found != formats_.end()) return found->second.get();
    // Patterns come from the code, so a thread sees few; the bound only guards against a caller
    // that builds patterns from data.
    if (formats_.size() >= kMostFormats) formats_.clear();
    auto made = makeFormat(pattern, dateStyle, timeStyle, localeId, zoneName, gregorian);
    return formats_.emplace(key_, std::move(made)).first->second.get();
  }

private:
  static constexpr std::size_t kMostFormats = 64;
  std::string key_;
  std::unordered_map<std::string, std::unique_ptr<icu::DateFormat>> formats_;
};

icu::DateFormat* threadFormat(const std::string& pattern, DateStyle dateStyle, DateStyle timeStyle,
                              const std::string& localeId, const std::string& zoneName, bool gregorian) {
  thread_local ThreadFormats formats;
  return formats.find(pattern, dateStyle, timeStyle, localeId, zoneName, gregorian);
}

}  // namespace

void DateFormatter::prepareUserLocaleInBackground() {
  ns::dispatchGlobal(
      [formatter = withStyles(DateStyle::Short, DateStyle::Short)] { (void)formatter.stringFromDate(WallTime{}); });
}

std::string DateFormatter::stringFromDate(WallTime date) const {
  icu::DateFormat* format = threadFormat(pattern_, dateStyle_, timeStyle_, locale_, timeZone_, gregorian_);
  if (!format) return {};
  icu::UnicodeString text;
  format->format(toUDate(date), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::optional<WallTime> DateFormatter::dateFromString(std::string_view text) const {
  icu::DateFormat* format = threadFormat(pattern_, dateStyle_, timeStyle_, locale_, timeZone_, gregorian_);
  if (!format) return std::nullopt;
  const icu::UnicodeString input = unicode(text);
  icu::ParsePosition position(0);
  const UDate parsed = format->parse(input, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty()) return std::nullopt;
  return fromUDate(parsed);
}

}  // namespace ns
