#include "platform/system/EventStore.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/Value.h"

namespace sys {

namespace {

ns::ProcessHook<EventStoreScript>& script() {
  static ns::ProcessHook<EventStoreScript> hook;
  return hook;
}

const char* typeName(EntityType type) { return type == EntityType::Event ? "event" : "reminder"; }

EntityType typeNamed(const std::string& name) { return name == "reminder" ? EntityType::Reminder : EntityType::Event; }

std::int64_t ticks(ns::WallTime time) { return time.time_since_epoch().count(); }
ns::WallTime timeOf(const ns::Value& ticks) { return ns::WallTime(ns::WallTime::duration(ticks.get<std::int64_t>())); }

ns::Value toValue(const CalendarItem& item) {
  ns::Value v = {{"type", typeName(item.type)},
                 {"identifier", item.identifier},
                 {"calendar", item.calendar},
                 {"title", item.title}};
  if (item.notes) v["notes"] = *item.notes;
  if (item.url) v["url"] = *item.url;
  if (item.startDate) v["start"] = ticks(*item.startDate);
  if (item.endDate) v["end"] = ticks(*item.endDate);
  v["alarms"] = ns::Value::array();
  for (const auto& alarm : item.alarms) v["alarms"].push_back(ticks(alarm));
  return v;
}

CalendarItem itemOf(const ns::Value& v) {
  CalendarItem item;
  item.type = typeNamed(v.at("type").get<std::string>());
  item.identifier = v.at("identifier").get<std::string>();
  item.calendar = v.at("calendar").get<std::string>();
  item.title = v.at("title").get<std::string>();
  if (v.contains("notes")) item.notes = v.at("notes").get<std::string>();
  if (v.contains("url")) item.url = v.at("url").get<std::string>();
  if (v.contains("start")) item.startDate = timeOf(v.at("start"));
  if (v.contains("end")) item.endDate = timeOf(v.at("end"));
  for (const auto& alarm : v.at("alarms")) item.alarms.push_back(timeOf(alarm));
  return item;
}

}  // namespace

struct EventStore::State {
  std::vector<Calendar> calendars;
  std::optional<std::string> defaultEvents;
  std::optional<std::string> defaultReminders;
  std::vector<CalendarItem> items;
  std::int64_t nextIdentifier = 1;
};

EventStoreScript EventStore::system() { return script().get(); }
void EventStore::setSystem(const EventStoreScript& value) { script().set(value); }

EventAuthorizationStatus EventStore::authorizationStatusForEntityType(EntityType type) {
  const auto s = script().get();
  return type == EntityType::Event ? s.events : s.reminders;
}

void EventStore::requestAccessToEntityType(EntityType type, AccessCompletion completion) {
  ns::dispatchGlobal([type, completion = std::move(completion)] {
    auto s = script().get();
    auto& status = type == EntityType::Event ? s.events : s.reminders;
    if (status == EventAuthorizationStatus::NotDetermined) {
      if (s.accessAnswer == AccessAnswer::Error) {
        if (completion) completion(false, std::string("The calendar service is not available."));
        return;
      }
      status = s.accessAnswer == AccessAnswer::Granted ? EventAuthorizationStatus::Authorized
                                                       : EventAuthorizationStatus::Denied;
      script().set(s);
    }
    if (completion) completion(status == EventAuthorizationStatus::Authorized, std::nullopt);
  });
}

ns::Path EventStore::standardFile() { return ns::libraryDirectory() / "Calendars" / "entries.json"; }

std::shared_ptr<EventStore> EventStore::create() { return open(standardFile()); }

std::shared_ptr<EventStore> EventStore::open(const ns::Path& file) {
  auto store = std::make_shared<EventStore>(file);
  if (!store->load()) return nullptr;
  return store;
}

EventStore::EventStore(ns::Path file) : file_(std::move(file)), state_(std::make_shared<State>()) {}

bool EventStore::load() {
  ns::removeInterruptedWrites(file_);
  const auto bytes = ns::readFile(file_);
  std::lock_guard lock(mutex_);
  if (!bytes) {
    state_->calendars = {{"calendar", "Calendar", EntityType::Event}, {"reminders", "Reminders", EntityType::Reminder}};
    state_->defaultEvents = "calendar";
    state_->defaultReminders = "reminders";
    return true;
  }
  try {
    const auto v = ns::Value::parse(*bytes);
    for (const auto& c : v.at("calendars")) {
      state_->calendars.push_back({c.at("identifier").get<std::string>(), c.at("title").get<std::string>(),
                                   typeNamed(c.at("type").get<std::string>())});
    }
    if (v.contains("defaultEvents")) state_->defaultEvents = v.at("defaultEvents").get<std::string>();
    if (v.contains("defaultReminders")) state_->defaultReminders = v.at("defaultReminders").get<std::string>();
    for (const auto& item : v.at("items")) state_->items.push_back(itemOf(item));
    state_->nextIdentifier = v.at("nextIdentifier").get<std::int64_t>();
    return true;
  } catch (const std::exception& error) {
    ns::logf(ns::LogLevel::Error, "EventStore: {} cannot be read ({}); it is left as it is", file_.string(),
             error.what());
    return false;
  }
}

bool EventStore::writeLocked() const {
  ns::Value v = {
      {"calendars", ns::Value::array()}, {"items", ns::Value::array()}, {"nextIdentifier", state_->nextIdentifier}};
  for (const auto& c : state_->calendars) {
    v["calendars"].push_back({{"identifier", c.identifier}, {"title", c.title}, {"type", typeName(c.type)}});
  }
  if (state_->defaultEvents) v["defaultEvents"] = *state_->defaultEvents;
  if (state_->defaultReminders) v["defaultReminders"] = *state_->defaultReminders;
  for (const auto& item : state_->items) v["items"].push_back(toValue(item));
  ns::ensureDirectory(file_.parent_path());
  return ns::writeFileAtomically(file_, v.dump(2));
}

std::optional<Calendar> EventStore::defaultCalendarForNewEvents() const {
  std::lock_guard lock(mutex_);
  for (const auto& c : state_->calendars) {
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
      const bool inCalendar =
          calendars.empty() || std::any_of(calendars.begin(), calendars.end(),
                                           [&item](const Calendar& c) { return c.identifier == item.calendar; });
      if (inCalendar) result.push_back(item);
    }
  }
  ns::dispatchGlobal([result = std::move(result), completion = std::move(completion)] {
    if (completion) completion(result);
  });
}

std::optional<std::string> EventStore::saveItem(CalendarItem& item) {
  if (script().get().failsSaves) return std::string("The entry could not be saved.");
  std::lock_guard lock(mutex_);
  const bool known = std::any_of(state_->calendars.begin(), state_->calendars.end(), [&item](const Calendar& c) {
    return c.identifier == item.calendar && c.type == item.type;
  });
  if (!known) return std::string("The entry has no calendar.");
  const auto previous = *state_;
  if (item.identifier.empty()) item.identifier = "entry-" + std::to_string(state_->nextIdentifier++);
  auto found = std::find_if(state_->items.begin(), state_->items.end(),
                            [&item](const CalendarItem& i) { return i.identifier == item.identifier; });
  if (found != state_->items.end()) {
    *found = item;
  } else {
    state_->items.push_back(item);
  }
  if (!writeLocked()) {
    *state_ = previous;
    return std::string("The calendar file could not be written.");
  }
  return std::nullopt;
}

std::optional<std::string> EventStore::removeItem(const CalendarItem& item) {
  if (script().get().failsRemovals) return std::string("The entry could not be removed.");
  std::lock_guard lock(mutex_);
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

}  // namespace sys
