#pragma once
// Reminds the user of an upcoming show of the TV channel. Asked for a show, it asks for
// confirmation; on "Yes" it writes, through the device's event store, a calendar event from the
// show's start to an hour later with an alarm at the start (systems before 6.0), or a reminder
// with an alarm at the start and a link back into the application (6.0 and later). An earlier
// entry for the same show (same title; for a reminder, also the same alarm) is replaced in the
// same write that saves the new one, so a failure keeps the earlier entry. The outcome is told
// in an alert; when the store found entries it could not read (they stay in its file untouched),
// the first outcome alert also says so.
//
// Each confirmation carries its own show: "Yes" on one alert writes that alert's show, whatever
// was asked since. The event store answers access requests and fetches on worker threads; the
// writing goes on on the main thread with a copy of the show, and every alert comes up there.
//
//   ZMEventGenerator::generateEventForShow(show);
//
// Call from the main thread.

#include <map>
#include <memory>
#include <string>

#include "platform/system/EventStore.h"
#include "platform/ui/AlertView.h"

class ZarnTVShow;

class ZMEventGenerator : public ui::AlertViewDelegate, public std::enable_shared_from_this<ZMEventGenerator> {
public:
  static constexpr double kEventLength = 3600;
  // Added to the first outcome alert when the store holds entries it could not read.
  static constexpr const char* kUnreadableEntriesNote =
      "Some reminders saved earlier could not be read; they were left as they were.";

  static ZMEventGenerator& sharedInstance();
  // The entry point: no show writes a console line and nothing else.
  static void generateEventForShow(const std::shared_ptr<const ZarnTVShow>& show);

  // Checks the show (a start, its text and a title) and asks for confirmation; an unusable show
  // writes a console line naming what it lacks.
  void createEventForShowPrivate(const std::shared_ptr<const ZarnTVShow>& show);
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

  void createEventForShowiOS5(const std::shared_ptr<const ZarnTVShow>& show);
  void createEventForShowiOS6(const std::shared_ptr<const ZarnTVShow>& show);
  void showSuccessAlert(const std::shared_ptr<const ZarnTVShow>& show);
  void showFailureAlert();

  // The show of the latest request, or none.
  std::shared_ptr<const ZarnTVShow> show() const { return show_; }
  // The event store, made on first need and kept; none before.
  std::shared_ptr<sys::EventStore> store() const { return store_; }

private:
  bool ensureStore();
  void showDeniedAlert();
  // " <note>" the first time the store's unreadable entries are told of; "" otherwise.
  std::string unreadableEntriesNote();
  // The reminder's writing, on the main thread, once access is granted.
  void writeReminder(const std::shared_ptr<const ZarnTVShow>& show);
  void saveReminder(sys::CalendarItem reminder, const std::vector<sys::CalendarItem>& existing,
                    const std::shared_ptr<const ZarnTVShow>& show);

  std::shared_ptr<const ZarnTVShow> show_;
  std::shared_ptr<sys::EventStore> store_;
  bool toldOfUnreadableEntries_ = false;
  // The show each confirmation up on screen asks about.
  std::map<const ui::AlertView*, std::shared_ptr<const ZarnTVShow>> confirmations_;
};
