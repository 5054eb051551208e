/*
 * Turns a request about a show into a confirmation alert and, on its Yes button, into a calendar
 * event or a reminder in the device's event store. confirmations_ ties each open alert to its own
 * copy of the show, so the delegate callback writes the show that alert asked about; the entry is
 * dropped on any button. The system version picks the path. The older path writes an event at
 * once. The newer one asks for reminder access and then fetches the existing reminders, and each
 * answer returns through onMain to the main thread before writeReminder and saveReminder run.
 * Every outcome alert is shown on the main thread.
 */
#include "Classes/tv/ZMEventGenerator.h"

#include <algorithm>

#include <fmt/format.h>

#include "Classes/model/SystemVersion.h"
#include "Classes/model/ZarnTVShow.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Device.h"

namespace {

// With no title, the entry title is only the suffix. createEventForShowPrivate turns such shows
// away before any entry is made.
std::string entryTitle(const ZarnTVShow& show) { return show.title().value_or("") + " on ZARN TV"; }

std::optional<std::string> entryNotes(const ZarnTVShow& show) {
  const auto& description = show.description();
  // An empty description becomes no notes rather than empty notes.
  return description && !description->empty() ? description : std::nullopt;
}

void showAlert(std::string title, std::string message) {
  // The strings are moved into the block, so the alert comes up on the main thread whichever
  // thread asked.
  ns::dispatchMain([title = std::move(title), message = std::move(message)] {
    ui::AlertView::create(title, message, {}, std::nullopt, {"OK"})->show();
  });
}

// Runs `task` on the main thread with the generator, unless the generator is gone.
template <class Task>
void onMain(std::weak_ptr<ZMEventGenerator> weak, Task task) {
  // Only a weak pointer is held, so a pending answer does not keep the generator alive.
  ns::dispatchMain([weak = std::move(weak), task = std::move(task)]() mutable {
    if (auto self = weak.lock()) task(*self);
  });
}

}  // namespace

ZMEventGenerator& ZMEventGenerator::sharedInstance() {
  static ns::SingletonHolder<ZMEventGenerator> holder;
  return holder.get();
}

void ZMEventGenerator::generateEventForShow(const std::shared_ptr<const ZarnTVShow>& show) {
  if (!show) {
    ns::log("ZMEventGenerator: no show to be reminded of");
    return;
  }
  sharedInstance().createEventForShowPrivate(show);
}

void ZMEventGenerator::createEventForShowPrivate(const std::shared_ptr<const ZarnTVShow>& show) {
  // The checks run in order and name the first gap only. Example: a show with a start but empty
  // start text logs "start time text" and says nothing of its title.
  const char* missing = !show                                      ? "show"
                        : !show->startTime()                       ? "start time"
                        : show->startTimeString().empty()          ? "start time text"
                        : !show->title() || show->title()->empty() ? "title"
                                                                   : nullptr;
  if (missing) {
    ns::logf("ZMEventGenerator: the show has no {}; no reminder is offered", missing);
    return;
  }
  // The confirmation keeps its own copy of the show.
  show_ = std::make_shared<const ZarnTVShow>(*show);
  auto alert = ui::AlertView::create("", fmt::format("Would you like to be reminded about {}?", *show->title()),
                                     weak_from_this(), "No", {"Yes"});
  // The entry is keyed by the alert's address and lives until one of that alert's buttons is
  // clicked.
  confirmations_[alert.get()] = show_;
  alert->show();
}

void ZMEventGenerator::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
  const auto found = confirmations_.find(&alert);
  if (found == confirmations_.end()) return;
  const auto show = found->second;
  confirmations_.erase(found);
  // Only index 1 writes anything. Any other index ends here, after the entry has been dropped.
  if (buttonIndex != 1) return;
  // Systems below 6.0 take the event path, and later ones take the reminder path.
  if (zarn::systemVersionNumber() < 6.0) {
    createEventForShowiOS5(show);
  } else {
    createEventForShowiOS6(show);
  }
}

bool ZMEventGenerator::ensureStore() {
  // The store is made on the first Yes and then kept. A failed creation is tried again on the next
  // call.
  if (!store_) store_ = sys::EventStore::create();
  if (store_) return true;
  // The person answered "Yes": a reminder that cannot be written is told, not dropped.
  ns::log(ns::LogLevel::Error, "ZMEventGenerator: the event store cannot be opened");
  showFailureAlert();
  return false;
}

void ZMEventGenerator::createEventForShowiOS5(const std::shared_ptr<const ZarnTVShow>& show) {
  if (!ensureStore()) return;
  auto event = store_->newEvent();
  event.title = entryTitle(*show);
  event.notes = entryNotes(*show);
  auto calendar = store_->defaultCalendarForNewEvents();
  // Without a default calendar the first event calendar is used. With none at all, the write ends
  // in the failure alert.
  if (!calendar) {
    const auto calendars = store_->calendarsForEntityType(sys::EntityType::Event);
    if (!calendars.empty()) calendar = calendars.front();
  }
  if (!calendar) {
    ns::log(ns::LogLevel::Warning, "ZMEventGenerator: no calendar to write the event to");
    showFailureAlert();
    return;
  }
  event.calendar = calendar->identifier;
  event.startDate = *show->startTime();
  // Example: a show starting at 20:00 gives an event until 21:00 with its alarm at 20:00.
  event.endDate = *show->startTime() + ns::seconds(kEventLength);
  event.alarms = {*show->startTime()};

  // The earlier events go in the same write that saves the new one: a failure or a kill never
  // leaves the person without the event they had.
  auto earlier = store_->eventsMatching(*event.startDate, *event.endDate, {*calendar});
  // Only entries in the same span and calendar with exactly the same title are replaced; other
  // entries in that hour stay.
  std::erase_if(earlier, [&event](const sys::CalendarItem& existing) { return existing.title != event.title; });
  // A returned error string means the new event was not saved.
  if (auto error = store_->saveItemReplacing(event, earlier)) {
    ns::logf(ns::LogLevel::Warning, "ZMEventGenerator: saving the event failed: {}", *error);
    showFailureAlert();
    return;
  }
  showSuccessAlert(show);
}

void ZMEventGenerator::createEventForShowiOS6(const std::shared_ptr<const ZarnTVShow>& show) {
  if (!ensureStore()) return;
  // Denied tells the person how to allow access. Restricted only logs and shows no alert. Not
  // determined and authorized both go on to the access request.
  switch (sys::EventStore::authorizationStatusForEntityType(sys::EntityType::Reminder)) {
    case sys::EventAuthorizationStatus::Denied:
      showDeniedAlert();
      return;
    case sys::EventAuthorizationStatus::Restricted:
      ns::log(ns::LogLevel::Warning, "ZMEventGenerator: reminders are restricted on this device");
      return;
    case sys::EventAuthorizationStatus::NotDetermined:
    case sys::EventAuthorizationStatus::Authorized:
      break;
  }
  std::weak_ptr<ZMEventGenerator> weak = weak_from_this();
  // The answer may arrive on a worker thread. It captures the show and a weak generator, and moves
  // to the main thread before store_ is touched.
  sys::EventStore::requestAccessToEntityType(
      sys::EntityType::Reminder, [weak, show](bool granted, const std::optional<std::string>& error) {
        onMain(weak, [granted, error, show](ZMEventGenerator& self) {
          // A failed or refused request only logs; the person sees no alert.
          if (error) {
            ns::logf(ns::LogLevel::Warning, "ZMEventGenerator: access to reminders failed: {}", *error);
          } else if (!granted) {
            ns::log(ns::LogLevel::Warning, "ZMEventGenerator: access to reminders was refused");
          } else {
            self.writeReminder(show);
          }
        });
      });
}

void ZMEventGenerator::writeReminder(const std::shared_ptr<const ZarnTVShow>& show) {
  auto reminder = store_->newReminder();
  reminder.title = entryTitle(*show);
  reminder.notes = entryNotes(*show);
  const bool phone = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
  // The phone idiom gets one link scheme, and every other idiom gets the other.
  reminder.url = phone ? "zarn://" : "zarnhd://";
  auto calendar = store_->defaultCalendarForNewReminders();
  if (!calendar) {
    const auto calendars = store_->calendarsForEntityType(sys::EntityType::Reminder);
    if (!calendars.empty()) calendar = calendars.front();
  }
  if (!calendar) {
    ns::log(ns::LogLevel::Warning, "ZMEventGenerator: no calendar to write the reminder to");
    showFailureAlert();
    return;
  }
  reminder.calendar = calendar->identifier;
  // Unlike the event, the reminder takes only its alarm from the show's start.
  reminder.alarms = {*show->startTime()};
  std::weak_ptr<ZMEventGenerator> weak = weak_from_this();
  // The reminder is captured by value, so the fetch answer carries it on to saveReminder.
  store_->fetchReminders({}, [weak, reminder, show](const std::vector<sys::CalendarItem>& existing) {
    onMain(weak, [reminder, existing, show](ZMEventGenerator& self) { self.saveReminder(reminder, existing, show); });
  });
}

void ZMEventGenerator::saveReminder(sys::CalendarItem reminder, const std::vector<sys::CalendarItem>& existing,
                                    const std::shared_ptr<const ZarnTVShow>& show) {
  // The first reminder of the same title and alarm is replaced in the write that saves the new
  // one: a failure or a kill never leaves the person without the reminder they had.
  std::vector<sys::CalendarItem> replaced;
  // A match needs an equal title and an equal first alarm, so a reminder without alarms never
  // matches. Only the first match is replaced, so any further duplicates stay.
  const auto same = std::find_if(existing.begin(), existing.end(), [&reminder](const sys::CalendarItem& earlier) {
    return earlier.title == reminder.title && !earlier.alarms.empty() &&
           earlier.alarms.front() == reminder.alarms.front();
  });
  if (same != existing.end()) replaced.push_back(*same);
  if (auto error = store_->saveItemReplacing(reminder, replaced)) {
    ns::logf(ns::LogLevel::Warning, "ZMEventGenerator: saving the reminder failed: {}", *error);
    showFailureAlert();
    return;
  }
  showSuccessAlert(show);
}

void ZMEventGenerator::showSuccessAlert(const std::shared_ptr<const ZarnTVShow>& show) {
  // The note is appended after the sentence, with the leading blank that unreadableEntriesNote
  // supplies.
  showAlert("Reminder Created", fmt::format("You will be reminded at {} to watch {}.", show->startTimeString(),
                                            show->title().value_or("")) +
                                    unreadableEntriesNote());
}

void ZMEventGenerator::showFailureAlert() {
  showAlert("Whoops!", "We couldn't create a reminder for you at this time." + unreadableEntriesNote());
}

std::string ZMEventGenerator::unreadableEntriesNote() {
  // Told once for the store: the entries stay in its file as they were, the others are in use.
  if (!store_ || toldOfUnreadableEntries_ || store_->unreadableEntryCount() == 0) return "";
  toldOfUnreadableEntries_ = true;
  return " " + std::string(kUnreadableEntriesNote);
}

void ZMEventGenerator::showDeniedAlert() {
  showAlert("Cannot create reminder.",
            "You have denied this app access to create reminders. Please authorize this app in the Privacy section "
            "of the Settings app.");
}
