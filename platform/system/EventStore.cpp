/*
 * Keeps calendars, events and reminders in one JSON file, with authorization and failures scripted
 * through a process-wide hook. open loads the file into a State behind mutex_. Each change edits
 * that State and rewrites the whole file atomically, restoring the State if the write fails.
 * Entries that do not read are kept verbatim and written back, and their identifier numbers still
 * count when new identifiers are handed out. Reminder fetches and access requests answer on a
 * global queue; the other reads answer at once.
 */
#include "platform/system/EventStore.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/Value.h"

namespace sys {

namespace {

ns::ProcessHook<EventStoreScript>& script() {
  static ns::ProcessHook<EventStoreScript> hook;
  return hook;
}

// Anything that is not an Event is written as "reminder"; on reading, any name but "reminder", a
// misspelt one included, reads as an event.
const char* typeName(EntityType type) { return type == EntityType::Event ? "event" : "reminder"; }

EntityType typeNamed(const std::string& name) { return name == "reminder" ? EntityType::Reminder : EntityType::Event; }

constexpr std::string_view kIdentifierPrefix = "entry-";

// Times are stored as the raw tick count of WallTime's duration since its epoch, so the numbers in
// the file depend on that clock's period.
std::int64_t ticks(ns::WallTime time) { return time.time_since_epoch().count(); }

// What the file holds that does not read as this store wrote it.
struct Damaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const ns::Value& required(const ns::Value& v, const char* key) {
  const ns::Value* found = ns::member(v, key);
  if (!found) throw Damaged(std::string("no \"") + key + "\"");
  return *found;
}

std::string textOf(const ns::Value& v, const char* key) {
  const auto& found = required(v, key);
  if (!found.is_string()) throw Damaged(std::string("\"") + key + "\" is no text");
  return found.get<std::string>();
}

std::optional<std::string> optionalTextOf(const ns::Value& v, const char* key) {
  // An absent key is nullopt, but a present key that is not text is damage, not absence.
  if (!ns::hasMember(v, key)) return std::nullopt;
  return textOf(v, key);
}

// A whole number of the 64-bit range, as written; a fraction, an exponent beyond it (1e300) or
// anything else is damage.
std::int64_t integerOf(const ns::Value& v, const char* what) {
  // A signed integer passes; an unsigned one passes only up to INT64_MAX, so 9223372036854775808
  // is damage, and a float such as 2.5 is no integer at all.
  if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX))) {
    return v.get<std::int64_t>();
  }
  throw Damaged(std::string(what) + " is no 64-bit whole number");
}

ns::WallTime timeOf(const ns::Value& ticks, const char* what) {
  return ns::WallTime(ns::WallTime::duration(integerOf(ticks, what)));
}

// The number of an identifier this store gave ("entry-<n>"), if it is one.
std::optional<std::int64_t> identifierNumber(const std::string& identifier) {
  // "entry-42" gives 42, while "entry-", "entry-4x" and "event-4" give nothing, since the digits
  // must be present and fill the rest.
  if (!identifier.starts_with(kIdentifierPrefix)) return std::nullopt;
  const std::string_view digits = std::string_view(identifier).substr(kIdentifierPrefix.size());
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

ns::Value toValue(const CalendarItem& item) {
  ns::Value v = {{"type", typeName(item.type)},
                 {"identifier", item.identifier},
                 {"calendar", item.calendar},
                 {"title", item.title}};
  // Optional fields are written only when set, so a missing key reads back as unset; alarms are
  // always written, possibly as [].
  if (item.notes) v["notes"] = *item.notes;
  if (item.url) v["url"] = *item.url;
  if (item.startDate) v["start"] = ticks(*item.startDate);
  if (item.endDate) v["end"] = ticks(*item.endDate);
  v["alarms"] = ns::Value::array();
  for (const auto& alarm : item.alarms) v["alarms"].push_back(ticks(alarm));
  return v;
}

CalendarItem itemOf(const ns::Value& v) {
  if (!v.is_object()) throw Damaged("an entry is no dictionary");
  CalendarItem item;
  // The first bad field throws, so an entry is either read whole or set aside whole, never
  // half-read.
  item.type = typeNamed(textOf(v, "type"));
  item.identifier = textOf(v, "identifier");
  item.calendar = textOf(v, "calendar");
  item.title = textOf(v, "title");
  item.notes = optionalTextOf(v, "notes");
  item.url = optionalTextOf(v, "url");
  if (ns::hasMember(v, "start")) item.startDate = timeOf(required(v, "start"), "a start");
  if (ns::hasMember(v, "end")) item.endDate = timeOf(required(v, "end"), "an end");
  // Unlike notes, url, start and end, alarms must be present.
  const auto& alarms = required(v, "alarms");
  if (!alarms.is_array()) throw Damaged("\"alarms\" is no list");
  for (const auto& alarm : alarms) item.alarms.push_back(timeOf(alarm, "an alarm"));
  return item;
}

}  // namespace

// defaultEvents and defaultReminders hold calendar identifiers; the default lookups resolve them
// against calendars.
struct EventStore::State {
  std::vector<Calendar> calendars;
  std::optional<std::string> defaultEvents;
  std::optional<std::string> defaultReminders;
  std::vector<CalendarItem> items;
  // Entries of the file that did not read, written back as they were.
  std::vector<ns::Value> unreadable;
  std::int64_t nextIdentifier = 1;  // INT64_MAX: the numbers ran out

  // One default calendar of each kind and no entry.
  void startAfresh();
  // The state the file's value holds; throws Damaged when its frame does not read, and keeps
  // aside the entries that do not.
  void read(const ns::Value& v);
  // Every number an entry's identifier holds, readable or not.
  std::vector<std::int64_t> numbersInUse() const;
  // A number no entry holds: the counter's next, or once it ran out the lowest free one.
  std::int64_t takeIdentifierNumber();
};

EventStoreScript EventStore::system() { return script().get(); }
void EventStore::setSystem(const EventStoreScript& value) { script().set(value); }

// Reads the script without asking anything, so a type stays NotDetermined until a request resolves
// it.
EventAuthorizationStatus EventStore::authorizationStatusForEntityType(EntityType type) {
  const auto s = script().get();
  return type == EntityType::Event ? s.events : s.reminders;
}

void EventStore::requestAccessToEntityType(EntityType type, AccessCompletion completion) {
  // The whole decision runs on a global queue, so the completion never runs before this call
  // returns.
  ns::dispatchGlobal([type, completion = std::move(completion)] {
    auto s = script().get();
    auto& status = type == EntityType::Event ? s.events : s.reminders;
    // Only an undetermined status consults accessAnswer; one already Authorized or Denied is
    // reported as it is.
    if (status == EventAuthorizationStatus::NotDetermined) {
      // An Error answer leaves the status undetermined, so a later request asks again.
      if (s.accessAnswer == AccessAnswer::Error) {
        if (completion) completion(false, std::string("The calendar service is not available."));
        return;
      }
      status = s.accessAnswer == AccessAnswer::Granted ? EventAuthorizationStatus::Authorized
                                                       : EventAuthorizationStatus::Denied;
      // The updated copy is stored back so later calls see the decided status.
      script().set(s);
    }
    if (completion) completion(status == EventAuthorizationStatus::Authorized, std::nullopt);
  });
}

ns::Path EventStore::standardFile() { return ns::libraryDirectory() / "Calendars" / "entries.json"; }

std::shared_ptr<EventStore> EventStore::create() { return open(standardFile()); }

std::shared_ptr<EventStore> EventStore::open(const ns::Path& file) {
  auto store = std::make_shared<EventStore>(file);
  // A damaged file that cannot be moved aside leaves no store, and open returns nullptr.
  if (!store->load()) return nullptr;
  return store;
}

EventStore::EventStore(ns::Path file) : file_(std::move(file)), state_(std::make_shared<State>()) {}

void EventStore::State::startAfresh() {
  *this = State{};
  // Follows the reset to State{}, which also empties items and unreadable and puts the counter
  // back to 1.
  calendars = {{"calendar", "Calendar", EntityType::Event}, {"reminders", "Reminders", EntityType::Reminder}};
  defaultEvents = "calendar";
  defaultReminders = "reminders";
}

void EventStore::State::read(const ns::Value& v) {
  // A bad frame (not an object, no calendars or items list, or a bad calendar) throws and rejects
  // the whole file; only item entries are tolerated one by one.
  if (!v.is_object()) throw Damaged("the file is no dictionary");
  const auto& calendarList = required(v, "calendars");
  if (!calendarList.is_array()) throw Damaged("\"calendars\" is no list");
  for (const auto& c : calendarList) {
    if (!c.is_object()) throw Damaged("a calendar is no dictionary");
    calendars.push_back({textOf(c, "identifier"), textOf(c, "title"), typeNamed(textOf(c, "type"))});
  }
  defaultEvents = optionalTextOf(v, "defaultEvents");
  defaultReminders = optionalTextOf(v, "defaultReminders");
  const auto& itemList = required(v, "items");
  if (!itemList.is_array()) throw Damaged("\"items\" is no list");
  for (const auto& item : itemList) {
    try {
      items.push_back(itemOf(item));
    } catch (const Damaged& damage) {
      ns::logf(ns::LogLevel::Error, "EventStore: an entry does not read ({}); it is kept as it is", damage.what());
      unreadable.push_back(item);
    }
  }
  // The counter never gives an identifier an entry already has, whatever the file says; a counter
  // that does not read starts after the entries.
  nextIdentifier = 1;
  try {
    // Values below 1 are raised to 1, so 0 or -5 becomes 1.
    nextIdentifier = std::max<std::int64_t>(integerOf(required(v, "nextIdentifier"), "\"nextIdentifier\""), 1);
  } catch (const Damaged& damage) {
    ns::logf(ns::LogLevel::Error, "EventStore: the counter does not read ({}); it starts after the entries",
             damage.what());
  }
  for (const auto number : numbersInUse()) {
    // A file counter of 3 with entries entry-2 and entry-7 ends at 8; an entry holding INT64_MAX
    // pins the counter there, and takeIdentifierNumber then searches for a free number.
    if (number >= nextIdentifier) nextIdentifier = number == INT64_MAX ? INT64_MAX : number + 1;
  }
}

std::vector<std::int64_t> EventStore::State::numbersInUse() const {
  std::vector<std::int64_t> numbers;
  for (const auto& item : items) {
    if (const auto number = identifierNumber(item.identifier)) numbers.push_back(*number);
  }
  // Raw entries count too, so a new identifier never collides with one that will be written back
  // unchanged.
  for (const auto& raw : unreadable) {
    const ns::Value* identifier = ns::member(raw, "identifier");
    if (!identifier || !identifier->is_string()) continue;
    if (const auto number = identifierNumber(identifier->get<std::string>())) numbers.push_back(*number);
  }
  return numbers;
}

std::int64_t EventStore::State::takeIdentifierNumber() {
  // Normally the counter's value is returned and advanced: 8 gives entry-8 and leaves 9.
  if (nextIdentifier < INT64_MAX) return nextIdentifier++;
  // The counter ran out: the lowest number no entry holds (there are fewer entries than numbers).
  auto used = numbersInUse();
  std::sort(used.begin(), used.end());
  std::int64_t free = 1;
  for (const auto number : used) {
    // Walks the sorted numbers while they fill 1, 2, 3 in turn, passing over duplicates; used {1,
    // 2, 2, 4} gives 3.
    if (number == free) ++free;
    if (number > free) break;
  }
  return free;
}

bool EventStore::load() {
  ns::removeInterruptedWrites(file_);
  std::error_code ec;
  // symlink_status counts a link as present even when its target is missing; the error code keeps
  // a failed check from throwing, and such a failure reads as no file.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file_, ec));
  const auto bytes = exists ? ns::readFile(file_) : std::nullopt;
  std::lock_guard lock(mutex_);
  // Starting afresh first means a missing file gives the default calendars without writing
  // anything, and every failure below also starts from them.
  state_->startAfresh();
  if (!exists) return true;
  std::string reason = "it cannot be read";
  if (bytes) {
    const auto parsed = ns::readJSON(*bytes);
    if (parsed) {
      try {
        // Parsing into a separate State means a throw partway leaves the fresh State untouched
        // instead of half-filled.
        State read;
        read.read(parsed.value);
        *state_ = std::move(read);
        return true;
      } catch (const Damaged& damage) {
        reason = damage.what();
      }
    } else {
      reason = parsed.error;
    }
  }
  // Like the other stores: the damaged file is kept aside, never overwritten, and the store starts
  // afresh. A file that cannot be moved leaves no store.
  if (const auto aside = ns::moveDamagedFileAside(file_)) {
    ns::logf(ns::LogLevel::Error, "EventStore: {} is damaged ({}); moved it to {} and started afresh", file_.string(),
             reason, aside->string());
    // Once the file is moved aside the store runs on the fresh State; a file is only written again
    // by the next change.
    return true;
  }
  ns::logf(ns::LogLevel::Error, "EventStore: {} is damaged ({}) and cannot be moved aside; it is left as it is",
           file_.string(), reason);
  return false;
}

bool EventStore::writeLocked() const {
  // Every write rebuilds the whole file from the State.
  ns::Value v = {
      {"calendars", ns::Value::array()}, {"items", ns::Value::array()}, {"nextIdentifier", state_->nextIdentifier}};
  for (const auto& c : state_->calendars) {
    v["calendars"].push_back({{"identifier", c.identifier}, {"title", c.title}, {"type", typeName(c.type)}});
  }
  if (state_->defaultEvents) v["defaultEvents"] = *state_->defaultEvents;
  if (state_->defaultReminders) v["defaultReminders"] = *state_->defaultReminders;
  for (const auto& item : state_->items) v["items"].push_back(toValue(item));
  // Unreadable entries go back after the readable ones, as the values that were read.
  for (const auto& raw : state_->unreadable) v["items"].push_back(raw);
  ns::ensureDirectory(file_.parent_path());
  if (!ns::writeFileAtomically(file_, v.dump(2))) return false;
  // The script's wroteFile hook, when set, hears of each successful write.
  if (const auto wrote = script().get().wroteFile) wrote(file_);
  return true;
}

std::optional<Calendar> EventStore::defaultCalendarForNewEvents() const {
  std::lock_guard lock(mutex_);
  for (const auto& c : state_->calendars) {
    // A default identifier that names no event calendar, or no default at all, gives nullopt.
    if (c.type == EntityType::Event && c.identifier == state_->defaultEvents) return c;
  }
  return std::nullopt;
}

std::optional<Calendar> EventStore::defaultCalendarForNewReminders() const {
  std::lock_guard lock(mutex_);
  for (const auto& c : state_->calendars) {
    if (c.type == EntityType::Reminder && c.identifier == state_->defaultReminders) return c;
  }
  return std::nullopt;
}

std::vector<Calendar> EventStore::calendarsForEntityType(EntityType type) const {
  std::lock_guard lock(mutex_);
  std::vector<Calendar> result;
  for (const auto& c : state_->calendars) {
    if (c.type == type) result.push_back(c);
  }
  return result;
}

void EventStore::setCalendars(EntityType type, std::vector<Calendar> calendars,
                              std::optional<std::string> defaultIdentifier) {
  std::lock_guard lock(mutex_);
  // All calendars of the type are replaced, each new one is forced to that type, and the default
  // is stored even if it names none of them.
  std::erase_if(state_->calendars, [type](const Calendar& c) { return c.type == type; });
  for (auto& c : calendars) {
    c.type = type;
    state_->calendars.push_back(std::move(c));
  }
  (type == EntityType::Event ? state_->defaultEvents : state_->defaultReminders) = std::move(defaultIdentifier);
  writeLocked();
}

std::vector<CalendarItem> EventStore::eventsMatching(ns::WallTime start, ns::WallTime end,
                                                     const std::vector<Calendar>& calendars) const {
  std::lock_guard lock(mutex_);
  std::vector<CalendarItem> result;
  for (const auto& item : state_->items) {
    if (item.type != EntityType::Event || !item.startDate || !item.endDate) continue;
    const bool inCalendar = std::any_of(calendars.begin(), calendars.end(),
                                        [&item](const Calendar& c) { return c.identifier == item.calendar; });
    // Overlap is strict at both ends: with a window from 10 to 11, an event from 9 to 10 is out
    // and one from 9 to 10:01 is in. Events without both dates never match, and an empty calendar
    // list matches nothing.
    if (inCalendar && *item.startDate<end&& * item.endDate> start) result.push_back(item);
  }
  return result;
}

void EventStore::fetchReminders(const std::vector<Calendar>& calendars, RemindersCompletion completion) const {
  std::vector<CalendarItem> result;
  {
    std::lock_guard lock(mutex_);
    for (const auto& item : state_->items) {
      if (item.type != EntityType::Reminder) continue;
      // Unlike eventsMatching, an empty calendar list here means every reminder.
      const bool inCalendar =
          calendars.empty() || std::any_of(calendars.begin(), calendars.end(),
                                           [&item](const Calendar& c) { return c.identifier == item.calendar; });
      if (inCalendar) result.push_back(item);
    }
  }
  // The matches are copied under the lock and the completion runs later on a global queue, so it
  // sees the store as it was at the call.
  ns::dispatchGlobal([result = std::move(result), completion = std::move(completion)] {
    if (completion) completion(result);
  });
}

std::optional<std::string> EventStore::saveItem(CalendarItem& item) { return saveItemReplacing(item, {}); }

std::optional<std::string> EventStore::saveItemReplacing(CalendarItem& item,
                                                         const std::vector<CalendarItem>& replaced) {
  // A scripted failure returns before anything is checked or changed.
  if (script().get().failsSaves) return std::string("The entry could not be saved.");
  std::lock_guard lock(mutex_);
  // The calendar must exist with the item's own type, so an event cannot be saved into a reminder
  // calendar.
  const bool known = std::any_of(state_->calendars.begin(), state_->calendars.end(), [&item](const Calendar& c) {
    return c.identifier == item.calendar && c.type == item.type;
  });
  if (!known) return std::string("The entry has no calendar.");
  // A full copy of the State lets a failed write undo every change below, the counter included.
  const auto previous = *state_;
  const std::string given = item.identifier;
  // Entries named in replaced are removed first, except one with the item's own identifier, which
  // is updated in place below.
  std::erase_if(state_->items, [&](const CalendarItem& i) {
    return i.identifier != given && std::any_of(replaced.begin(), replaced.end(),
                                                [&i](const CalendarItem& r) { return r.identifier == i.identifier; });
  });
  if (item.identifier.empty()) {
    // An empty identifier gets a fresh one, such as "entry-8", and the caller's item receives it.
    item.identifier = std::string(kIdentifierPrefix) + std::to_string(state_->takeIdentifierNumber());
  }
  auto found = std::find_if(state_->items.begin(), state_->items.end(),
                            [&item](const CalendarItem& i) { return i.identifier == item.identifier; });
  // A non-empty identifier the store does not hold is added as a new entry under that identifier.
  if (found != state_->items.end()) {
    *found = item;
  } else {
    state_->items.push_back(item);
  }
  if (!writeLocked()) {
    *state_ = previous;
    // The identifier is put back too, so a failed save leaves the caller's item as it came.
    item.identifier = given;
    return std::string("The calendar file could not be written.");
  }
  return std::nullopt;
}

std::optional<std::string> EventStore::removeItem(const CalendarItem& item) {
  if (script().get().failsRemovals) return std::string("The entry could not be removed.");
  std::lock_guard lock(mutex_);
  // Entries are matched by identifier alone; the item's other fields are not compared.
  auto found = std::find_if(state_->items.begin(), state_->items.end(),
                            [&item](const CalendarItem& i) { return i.identifier == item.identifier; });
  if (found == state_->items.end()) return std::string("No such entry.");
  const auto previous = *state_;
  state_->items.erase(found);
  if (!writeLocked()) {
    *state_ = previous;
    return std::string("The calendar file could not be written.");
  }
  return std::nullopt;
}

std::vector<CalendarItem> EventStore::items() const {
  std::lock_guard lock(mutex_);
  return state_->items;
}

// Counts the entries that did not read; they stay in the file but never appear in items().
std::size_t EventStore::unreadableEntryCount() const {
  std::lock_guard lock(mutex_);
  return state_->unreadable.size();
}

}  // namespace sys
