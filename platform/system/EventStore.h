#pragma once
// The device's calendars and reminders: calendars per kind of entry, calendar events and
// reminders with their alarms, the user's authorization per kind, and access requests.
//
// A store keeps its entries (and its calendars) in one JSON file, home/Library/Calendars/entries.json,
// written atomically on every save or removal, so a new store reads back what an earlier one wrote.
// The file is read with the platform's JSON reader and checked (texts, lists, whole 64-bit times).
// An entry that does not read is left out of what the store offers but kept in the file as it
// was (unreadableEntryCount() tells how many); the other entries stay usable. A file whose frame
// does not read (no dictionary, no lists of calendars and entries) is never overwritten: like the
// other stores, it is moved aside ("<file>.damaged-<seconds>") and the store starts afresh (when
// it cannot be moved, create() gives none). New entries are numbered past every entry of the
// file, whatever its counter says; once the numbers run out, the lowest one no entry holds is given.
// A fresh file holds one default calendar of each kind: "Calendar" for events, "Reminders" for
// reminders.
//
// The system's side is scripted for tests and the shell through EventStore::system(): the
// authorization status per kind, how an access request is answered (granted, denied, or an error;
// on a worker thread, as the device answers), and failures of saves and removals.
//
//   auto store = sys::EventStore::create();
//   sys::CalendarItem reminder = store->newReminder();
//   reminder.title = "Live Sessions on ZARN TV"; reminder.alarms = {start};
//   if (auto error = store->saveItem(reminder)) ...;
//
// Safe to use from any thread; fetchReminders and requestAccessToEntityType answer on a worker thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/TimeTypes.h"

namespace sys {

enum class EntityType { Event, Reminder };
enum class EventAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };
enum class AccessAnswer { Granted, Denied, Error };

struct Calendar {
  std::string identifier;
  std::string title;
  EntityType type = EntityType::Event;
  bool operator==(const Calendar&) const = default;
};

// An event or a reminder. Events have a start and an end; reminders may carry a URL.
struct CalendarItem {
  EntityType type = EntityType::Event;
  std::string identifier;  // given by the store at the first save
  std::string calendar;    // the calendar's identifier
  std::string title;
  std::optional<std::string> notes;
  std::optional<std::string> url;
  std::optional<ns::WallTime> startDate;
  std::optional<ns::WallTime> endDate;
  std::vector<ns::WallTime> alarms;  // absolute dates
  bool operator==(const CalendarItem&) const = default;
};

// What the device answers, set by tests and the shell. Reset with the singletons.
struct EventStoreScript {
  EventAuthorizationStatus events = EventAuthorizationStatus::Authorized;
  EventAuthorizationStatus reminders = EventAuthorizationStatus::NotDetermined;
  AccessAnswer accessAnswer = AccessAnswer::Granted;
  bool failsSaves = false;
  bool failsRemovals = false;  // removeItem only: a save that replaces entries is one write
  // Called after each write of a store's file with the file (tests copy it: what a kill right
  // then would leave on disk).
  std::function<void(const ns::Path& file)> wroteFile;
};

class EventStore {
public:
  using AccessCompletion = std::function<void(bool granted, const std::optional<std::string>& error)>;
  using RemindersCompletion = std::function<void(const std::vector<CalendarItem>& reminders)>;

  // A store over the standard file, or none when the file cannot be read.
  static std::shared_ptr<EventStore> create();
  // A store over `file`, or none when it cannot be read.
  static std::shared_ptr<EventStore> open(const ns::Path& file);
  static ns::Path standardFile();

  // The device's side, scripted (any thread; copy out, change, put back with setSystem).
  static EventStoreScript system();
  static void setSystem(const EventStoreScript& script);
  static EventAuthorizationStatus authorizationStatusForEntityType(EntityType type);
  // Answers on a worker thread as scripted; a granted access authorizes the kind, a denied one
  // denies it. Nothing is asked when the kind is already decided: the decision is answered.
  static void requestAccessToEntityType(EntityType type, AccessCompletion completion);

  explicit EventStore(ns::Path file);

  std::optional<Calendar> defaultCalendarForNewEvents() const;
  std::optional<Calendar> defaultCalendarForNewReminders() const;
  std::vector<Calendar> calendarsForEntityType(EntityType type) const;
  // Replaces the calendars of a kind and its default (none, or an identifier of the list).
  void setCalendars(EntityType type, std::vector<Calendar> calendars, std::optional<std::string> defaultIdentifier);

  // Events of `calendars` that overlap [start, end).
  std::vector<CalendarItem> eventsMatching(ns::WallTime start, ns::WallTime end,
                                           const std::vector<Calendar>& calendars) const;
  // Reminders of `calendars` (every calendar for reminders when empty), on a worker thread.
  void fetchReminders(const std::vector<Calendar>& calendars, RemindersCompletion completion) const;

  CalendarItem newEvent() const { return CalendarItem{EntityType::Event}; }
  CalendarItem newReminder() const { return CalendarItem{EntityType::Reminder}; }
  // Saves (adds, or replaces the entry of the same identifier) and writes the file at once. An
  // error text on failure; the entry then is not kept.
  std::optional<std::string> saveItem(CalendarItem& item);
  // Saves `item` and removes the entries of `replaced` (by identifier; one the store no longer
  // holds is skipped) in one write: after a failure, or a kill at any moment, the file holds
  // either the earlier entries or the new one, never neither.
  std::optional<std::string> saveItemReplacing(CalendarItem& item, const std::vector<CalendarItem>& replaced);
  // Removes the entry and writes the file at once; an error text on failure or for an unknown entry.
  std::optional<std::string> removeItem(const CalendarItem& item);

  // Every entry, in the order saved.
  std::vector<CalendarItem> items() const;
  // Entries of the file that did not read when the store opened; kept in the file untouched.
  std::size_t unreadableEntryCount() const;
  const ns::Path& file() const { return file_; }

private:
  struct State;
  bool load();
  // Writes the whole store; called with mutex_ held.
  bool writeLocked() const;

  const ns::Path file_;
  mutable std::mutex mutex_;
  std::shared_ptr<State> state_;
};

}  // namespace sys
