/*
 * Tests the reminder flow of ZMEventGenerator against a simulated event store. A show is refused
 * silently or confirmed through an alert; "Yes" asks for access, and the outcome alert appears
 * only after env.runUntilIdle() has let the worker and main threads finish. SetUp puts reminders
 * back to NotDetermined with access granted, so each test starts from a first-time prompt. Later
 * tests write the store's JSON file by hand to check damaged frames, unreadable entries and
 * identifier counters. One test captures every file write to check that replacing a reminder never
 * leaves a file without it.
 */
#include "Classes/tv/ZMEventGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/model/ZarnTVShow.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/system/DeviceProfile.h"
#include "platform/system/EventStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

// The one airing time most shows use; the outcome alerts print it as 08:30PM.
constexpr const char* kStart = "2026-01-01T20:30:00+0000";

// Builds a show straight from a dictionary, so a test can leave out any key.
std::shared_ptr<const ZarnTVShow> showOf(const ns::Value& dictionary) {
  return ZarnTVShow::initFromDictionary(dictionary);
}

// The id is always "1", so two airings of the same title differ only in their start, as the
// second-airing case relies on.
std::shared_ptr<const ZarnTVShow> show(const std::string& title, const char* start = kStart) {
  return showOf({{"id", "1"}, {"title", title}, {"description", "Artists play live."}, {"starttime", start}});
}

// The result is dereferenced without a check, so kStart must keep matching this pattern.
ns::WallTime startTime() { return *ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ").dateFromString(kStart); }

// The alert up front: "title | message".
std::string alertShown() {
  // The last visible alert is the one in front. The confirmation alert has an empty title, which
  // gives the leading " | " the tests expect.
  const auto alerts = ui::AlertView::visibleAlerts();
  return alerts.empty() ? "(none)" : alerts.back()->title() + " | " + alerts.back()->message();
}

void press(const std::string& button) {
  // ASSERT in a void helper only returns from the helper, so the calling test records the failure
  // and goes on.
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_FALSE(alerts.empty());
  ASSERT_TRUE(alerts.back()->pressButtonWithTitle(button));
}

class ZMEventGeneratorTest : public zarn::test::EnvironmentTest {
protected:
  void SetUp() override {
    // Copies the current simulated system and changes only two fields, keeping its other settings
    // as they are.
    auto system = sys::EventStore::system();
    system.reminders = sys::EventAuthorizationStatus::NotDetermined;
    system.accessAnswer = sys::AccessAnswer::Granted;
    sys::EventStore::setSystem(system);
  }

  // Asks for `s`, answers "Yes" and lets the store work.
  void remindOf(const std::shared_ptr<const ZarnTVShow>& s) {
    // remindOf never dismisses the outcome alert; callers press "OK" themselves when a later step
    // needs the front alert.
    ZMEventGenerator::generateEventForShow(s);
    press("Yes");
    env.runUntilIdle();
  }
  // The same through `generator`.
  void remindOf(ZMEventGenerator& generator, const std::shared_ptr<const ZarnTVShow>& s) {
    // Calls the instance method on a given generator, so the store that generator opens is used
    // rather than the shared one.
    generator.createEventForShowPrivate(s);
    press("Yes");
    env.runUntilIdle();
  }

  static std::vector<sys::CalendarItem> stored() {
    // Each call creates a new store, so the items come from a store that did not write them. A
    // failed create reads as no items.
    auto store = sys::EventStore::create();
    return store ? store->items() : std::vector<sys::CalendarItem>{};
  }

  static void useSystemVersion(const char* version) {
    // Keeps the rest of the current profile; "5.1" reaches the path taken before system 6.
    auto profile = sys::currentDeviceProfile();
    profile.systemVersion = version;
    ui::useDeviceProfile(profile);
  }
};

TEST_F(ZMEventGeneratorTest, AShowWithoutAStartOrATitleIsRefusedWithoutAnAlert) {
  // Each case must stop before any alert, including one raised late, which is why runUntilIdle
  // runs before each check.
  const std::vector<std::pair<const char*, std::shared_ptr<const ZarnTVShow>>> cases{
      {"no show", nullptr},
      {"a start that does not read", show("Live Sessions", "tonight")},
      {"no start", showOf({{"title", "Live Sessions"}})},
      {"no title", showOf({{"starttime", kStart}})},
      {"an empty title", show("")},
  };
  for (const auto& [name, s] : cases) {
    SCOPED_TRACE(name);
    ZMEventGenerator::generateEventForShow(s);
    env.runUntilIdle();
    EXPECT_EQ(alertShown(), "(none)");
  }
}

TEST_F(ZMEventGeneratorTest, YesWritesAReminderWithAnAlarmAtTheStartAndALinkBack) {
  ZMEventGenerator::generateEventForShow(show("Live Sessions"));
  // The confirmation comes up synchronously, before any access request.
  EXPECT_EQ(alertShown(), " | Would you like to be reminded about Live Sessions?");
  press("Yes");
  // Access is answered on a worker thread; the outcome comes up on the main thread.
  EXPECT_EQ(alertShown(), "(none)");
  env.runUntilIdle();
  EXPECT_EQ(alertShown(), "Reminder Created | You will be reminded at 08:30PM to watch Live Sessions.");

  // Checks the written reminder field by field. The title gains " on ZARN TV", the single alarm
  // falls at the start itself with no lead time, and the link is the phone scheme.
  const auto items = stored();
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].type, sys::EntityType::Reminder);
  EXPECT_EQ(items[0].title, "Live Sessions on ZARN TV");
  EXPECT_EQ(items[0].notes, "Artists play live.");
  EXPECT_EQ(items[0].url, "zarn://");
  EXPECT_EQ(items[0].alarms, std::vector<ns::WallTime>{startTime()});
  EXPECT_EQ(items[0].calendar, "reminders");
  // Granting at the prompt moves the status from NotDetermined, set in SetUp, to Authorized.
  EXPECT_EQ(sys::EventStore::authorizationStatusForEntityType(sys::EntityType::Reminder),
            sys::EventAuthorizationStatus::Authorized);
}

TEST_F(ZMEventGeneratorTest, NoWritesNothingAndAskingTwiceLeavesOneReminder) {
  ZMEventGenerator::generateEventForShow(show("Live Sessions"));
  // "No" must leave neither a reminder nor a follow-up alert.
  press("No");
  env.runUntilIdle();
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(alertShown(), "(none)");

  remindOf(show("Live Sessions"));
  press("OK");
  // Asking again for the same show and start must not add a second reminder.
  remindOf(show("Live Sessions"));
  remindOf(show("Live Sessions", "2026-01-02T20:30:00+0000"));  // another airing: its own reminder
  // One reminder for the first airing and one for the second; the repeated request added none.
  EXPECT_EQ(stored().size(), 2U);
}

TEST_F(ZMEventGeneratorTest, OnATabletTheReminderLinksToTheTabletApplication) {
  ui::useDeviceProfile(sys::DeviceProfile::pad768x1024at2());
  remindOf(show("Live Sessions"));
  ASSERT_EQ(stored().size(), 1U);
  EXPECT_EQ(stored()[0].url, "zarnhd://");
}

TEST_F(ZMEventGeneratorTest, BeforeSystem6AnHourLongEventReplacesTheEventsOfTheSameTitleInThatHour) {
  useSystemVersion("5.1");
  // Before system 6 an hour-long event is written instead of a reminder. Three events are seeded:
  // a same-title event inside the hour, which is replaced, another title, which is kept, and a
  // same-title event two hours on, which is kept.
  auto store = sys::EventStore::create();
  const auto addEvent = [&](const std::string& title, ns::Duration offset) {
    auto event = store->newEvent();
    event.title = title;
    event.calendar = "calendar";
    event.startDate = startTime() + offset;
    event.endDate = startTime() + offset + 1h;
    // A false result means the save succeeded, as the identifier and read-back checks in the store
    // test show.
    ASSERT_FALSE(store->saveItem(event));
  };
  addEvent("Live Sessions on ZARN TV", 30min);
  addEvent("Fresh Cuts on ZARN TV", 0min);
  addEvent("Live Sessions on ZARN TV", 2h);  // outside the hour: kept

  remindOf(show("Live Sessions"));
  EXPECT_EQ(alertShown(), "Reminder Created | You will be reminded at 08:30PM to watch Live Sessions.");
  // Surviving events keep their order, and the new event comes last at the show's start.
  std::vector<std::pair<std::string, ns::WallTime>> events;
  for (const auto& item : stored()) events.emplace_back(item.title, *item.startDate);
  const std::vector<std::pair<std::string, ns::WallTime>> expected{{"Fresh Cuts on ZARN TV", startTime()},
                                                                   {"Live Sessions on ZARN TV", startTime() + 2h},
                                                                   {"Live Sessions on ZARN TV", startTime()}};
  EXPECT_EQ(events, expected);
  // The new event runs one hour, has its alarm at the start and carries no link.
  const auto written = stored().back();
  EXPECT_EQ(written.endDate, startTime() + 1h);
  EXPECT_EQ(written.alarms, std::vector<ns::WallTime>{startTime()});
  EXPECT_FALSE(written.url);
}

TEST_F(ZMEventGeneratorTest, RefusedAccessAndFailuresWriteNothing) {
  // Each row sets the authorization state, the prompt answer, whether saves fail and whether the
  // reminders calendar is taken away. It also gives the alert expected, or "(none)".
  struct Case {
    const char* name;
    sys::EventAuthorizationStatus status;
    sys::AccessAnswer answer;
    bool failsSaves;
    bool noCalendar;
    std::string alert;
  };
  const std::string denied =
      "Cannot create reminder. | You have denied this app access to create reminders. Please authorize this app in "
      "the Privacy section of the Settings app.";
  const std::string whoops = "Whoops! | We couldn't create a reminder for you at this time.";
  const std::vector<Case> cases{
      {"denied in the settings", sys::EventAuthorizationStatus::Denied, sys::AccessAnswer::Granted, false, false,
       denied},
      {"restricted", sys::EventAuthorizationStatus::Restricted, sys::AccessAnswer::Granted, false, false, "(none)"},
      {"refused at the prompt", sys::EventAuthorizationStatus::NotDetermined, sys::AccessAnswer::Denied, false, false,
       "(none)"},
      {"an access error", sys::EventAuthorizationStatus::NotDetermined, sys::AccessAnswer::Error, false, false,
       "(none)"},
      {"a failed save", sys::EventAuthorizationStatus::Authorized, sys::AccessAnswer::Granted, true, false, whoops},
      {"no calendar for reminders", sys::EventAuthorizationStatus::Authorized, sys::AccessAnswer::Granted, false, true,
       whoops},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Designated initializers reset every unnamed field to its default, so each row starts from a
    // clean system.
    sys::EventStore::setSystem({.reminders = c.status, .accessAnswer = c.answer, .failsSaves = c.failsSaves});
    if (c.noCalendar) {
      // Removes the calendars from the shared generator's store when it has one, so the removal
      // reaches the store the generator writes through.
      auto store = ZMEventGenerator::sharedInstance().store() ? ZMEventGenerator::sharedInstance().store()
                                                              : sys::EventStore::create();
      store->setCalendars(sys::EntityType::Reminder, {}, std::nullopt);
    }
    remindOf(show("Live Sessions"));
    EXPECT_EQ(alertShown(), c.alert);
    // Only rows that show an alert need it dismissed before the next row.
    if (c.alert != "(none)") press("OK");
    EXPECT_TRUE(stored().empty());
  }
}

TEST_F(ZMEventGeneratorTest, EachConfirmationWritesItsOwnShow) {
  // Both confirmations are up before either is answered. Pressing "Yes" on the first must write
  // its own show, not the one asked for last.
  ZMEventGenerator::generateEventForShow(show("Live Sessions"));
  auto first = ui::AlertView::visibleAlerts().back();
  ZMEventGenerator::generateEventForShow(show("Fresh Cuts"));
  ASSERT_TRUE(first->pressButtonWithTitle("Yes"));
  env.runUntilIdle();
  // The second confirmation is never answered, so only one reminder exists.
  ASSERT_EQ(stored().size(), 1U);
  EXPECT_EQ(stored()[0].title, "Live Sessions on ZARN TV");
}

TEST_F(ZMEventGeneratorTest, TheStoreKeepsItsEntriesInOneFileAndMovesAsideOneItCannotRead) {
  auto store = sys::EventStore::create();
  // Saving assigns an identifier, and a newly created store must read back an item equal to the
  // saved one in every field.
  auto reminder = store->newReminder();
  reminder.title = "Live Sessions on ZARN TV";
  reminder.calendar = "reminders";
  reminder.url = "zarn://";
  reminder.alarms = {startTime()};
  ASSERT_FALSE(store->saveItem(reminder));
  EXPECT_FALSE(reminder.identifier.empty());
  EXPECT_EQ(sys::EventStore::create()->items(), std::vector<sys::CalendarItem>{reminder});

  // Fetches answer on a worker thread.
  std::optional<std::thread::id> fetchedOn;
  store->fetchReminders({}, [&](const std::vector<sys::CalendarItem>&) { fetchedOn = std::this_thread::get_id(); });
  env.runUntilIdle();
  ASSERT_TRUE(fetchedOn);
  EXPECT_NE(*fetchedOn, std::this_thread::get_id());
}

// The file as the store writes it, with `items` and the counter `next` (raw JSON texts).
std::string eventFile(const std::string& items, const std::string& next) {
  return R"({"calendars": [{"identifier": "reminders", "title": "Reminders", "type": "reminder"}],
             "defaultReminders": "reminders", "items": [)" +
         items + R"(], "nextIdentifier": )" + next + "}";
}

// The alarm is raw JSON too, so fractions and huge numbers can be written.
std::string storedReminder(const std::string& identifier, const std::string& title, const std::string& alarm) {
  return R"({"type": "reminder", "identifier": ")" + identifier + R"(", "calendar": "reminders", "title": ")" + title +
         R"(", "alarms": [)" + alarm + "]}";
}

// The files moved aside beside the store's file.
std::vector<std::filesystem::path> filesMovedAside() {
  std::vector<std::filesystem::path> aside;
  // Files moved aside sit in the standard file's folder, named with the "entries.json.damaged-"
  // prefix.
  const auto folder = sys::EventStore::standardFile().parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("entries.json.damaged-")) aside.push_back(entry.path());
  }
  return aside;
}

TEST_F(ZMEventGeneratorTest, ADamagedFileIsMovedAsideAndTheReminderIsWrittenAfresh) {
  const auto file = sys::EventStore::standardFile();
  // The folder may not exist yet in a fresh test home, so it is created before the damaged text is
  // written.
  ns::ensureDirectory(file.parent_path());
  ASSERT_TRUE(ns::writeFileAtomically(file, "{ not json"));
  remindOf(show("Live Sessions"));
  EXPECT_EQ(alertShown(), "Reminder Created | You will be reminded at 08:30PM to watch Live Sessions.");
  press("OK");
  ASSERT_EQ(stored().size(), 1U);
  EXPECT_EQ(stored()[0].title, "Live Sessions on ZARN TV");
  // The unreadable text is moved aside unchanged, and the new reminder goes into a fresh file.
  const auto aside = filesMovedAside();
  ASSERT_EQ(aside.size(), 1U);
  EXPECT_EQ(ns::readFile(aside[0]), "{ not json");
}

TEST_F(ZMEventGeneratorTest, AFileWhoseFrameDoesNotReadIsMovedAside) {
  // Each text parses or nearly does, but its outer shape is wrong. The last case nests 300 levels
  // of brackets.
  const std::vector<std::pair<const char*, std::string>> damaged{
      {"no dictionary", "[]"},
      {"entries that are no list", R"({"calendars": [], "items": {}, "nextIdentifier": 1})"},
      {"a calendar that is no dictionary", R"({"calendars": [7], "items": [], "nextIdentifier": 1})"},
      {"nested beyond the reader's bound", std::string(300, '[') + std::string(300, ']')},
  };
  const auto file = sys::EventStore::standardFile();
  for (const auto& [name, text] : damaged) {
    SCOPED_TRACE(name);
    // Clearing the folder each round means exactly one moved-aside file belongs to this case.
    std::filesystem::remove_all(file.parent_path());
    ns::ensureDirectory(file.parent_path());
    ASSERT_TRUE(ns::writeFileAtomically(file, text));
    auto store = sys::EventStore::create();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->items().empty());
    // After moving the file aside, the store still offers a default calendar for new reminders.
    EXPECT_TRUE(store->defaultCalendarForNewReminders());
    ASSERT_EQ(filesMovedAside().size(), 1U);
    EXPECT_EQ(ns::readFile(filesMovedAside()[0]), text);
  }
}

// One entry that does not read leaves the others in use: it stays in the file as it was, the
// file is not moved aside, and the first outcome alert tells the person.
TEST_F(ZMEventGeneratorTest, AnEntryThatDoesNotReadKeepsTheGoodRemindersAndThePersonIsTold) {
  // Bad entries sit beside one good reminder, "entry-2", with the counter at 3. When the bad entry
  // has a readable identifier ("entry-7"), new ones continue past it as entry-8 and entry-9. The
  // non-dictionary entry gives none, so the counter yields entry-3 and entry-4.
  struct Case {
    const char* name;
    std::string entry;
    std::string keptText;                  // what of it the file still holds afterwards
    std::vector<std::string> identifiers;  // of the new reminders: past the bad entry's own when it has one
  };
  const std::vector<Case> bad{
      {"an alarm beyond every date", storedReminder("entry-7", "Old", "1e300"), "1e+300", {"entry-8", "entry-9"}},
      {"an alarm with a fraction", storedReminder("entry-7", "Old", "1.5"), "1.5", {"entry-8", "entry-9"}},
      {"a title that is no text",
       R"({"type": "reminder", "identifier": "entry-7", "calendar": "reminders", "title": 7, "alarms": []})",
       "\"title\": 7",
       {"entry-8", "entry-9"}},
      {"no dictionary", R"("entry-7")", "\"entry-7\"", {"entry-3", "entry-4"}},
  };
  const auto file = sys::EventStore::standardFile();
  for (const auto& [name, entry, keptText, identifiers] : bad) {
    SCOPED_TRACE(name);
    const auto generator = std::make_shared<ZMEventGenerator>();  // a store of its own, opened anew
    std::filesystem::remove_all(file.parent_path());
    ns::ensureDirectory(file.parent_path());
    ASSERT_TRUE(ns::writeFileAtomically(
        file, eventFile(storedReminder("entry-2", "Fresh Cuts on ZARN TV", "0") + "," + entry, "3")));

    remindOf(*generator, show("Live Sessions"));
    // The warning rides on the first outcome alert of this generator only.
    EXPECT_EQ(alertShown(),
              "Reminder Created | You will be reminded at 08:30PM to watch Live Sessions. Some reminders saved earlier "
              "could not be read; they were left as they were.");
    press("OK");
    remindOf(*generator, show("Encore"));
    EXPECT_EQ(alertShown(), "Reminder Created | You will be reminded at 08:30PM to watch Encore.") << "told once";
    press("OK");

    // A single bad entry does not move the file aside.
    EXPECT_TRUE(filesMovedAside().empty());
    const auto store = sys::EventStore::create();
    std::vector<std::string> titles;
    // Reopening lists the good reminder and the two new ones, in order, and counts the one entry
    // it could not read.
    for (const auto& item : store->items()) titles.push_back(item.identifier + " " + item.title);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"entry-2 Fresh Cuts on ZARN TV", identifiers[0] + " Live Sessions on ZARN TV",
                                        identifiers[1] + " Encore on ZARN TV"}));
    EXPECT_EQ(store->unreadableEntryCount(), 1U);
    // The bad entry's text is still in the file after two writes.
    EXPECT_NE(ns::readFile(file)->find(keptText), std::string::npos);
  }
}

TEST_F(ZMEventGeneratorTest, NewRemindersAreNumberedPastEveryEntryOfTheFile) {
  const auto file = sys::EventStore::standardFile();
  ns::ensureDirectory(file.parent_path());
  // A counter behind the entries it gave: the next reminder must not replace "entry-3".
  ASSERT_TRUE(ns::writeFileAtomically(file, eventFile(storedReminder("entry-2", "Fresh Cuts on ZARN TV", "0") + "," +
                                                          storedReminder("entry-3", "Encore on ZARN TV", "0"),
                                                      "1")));
  // With the counter at 1 behind entry-2 and entry-3, the new reminder must take entry-4, one past
  // the highest identifier held.
  remindOf(show("Live Sessions"));
  press("OK");
  const auto items = stored();
  ASSERT_EQ(items.size(), 3U);
  EXPECT_EQ(items[0].title, "Fresh Cuts on ZARN TV");
  EXPECT_EQ(items[1].title, "Encore on ZARN TV");
  EXPECT_EQ(items[2].identifier, "entry-4");
}

// A counter at its end (or one that does not read) blocks nothing: the lowest number no entry
// holds is given.
TEST_F(ZMEventGeneratorTest, ACounterAtItsEndStillGivesAnIdentifier) {
  // Three ends of the range: a counter at 9223372036854775807, the largest signed 64-bit value; an
  // entry holding that value; and a counter one beyond it.
  const std::vector<std::pair<const char*, std::string>> cases{
      {"a counter at the last number",
       eventFile(storedReminder("entry-1", "Fresh Cuts on ZARN TV", "0"), "9223372036854775807")},
      {"an entry at the last number",
       eventFile(storedReminder("entry-1", "Fresh Cuts on ZARN TV", "0") + "," +
                     storedReminder("entry-9223372036854775807", "Encore on ZARN TV", "0"),
                 "4")},
      {"a counter past the 64-bit range",
       eventFile(storedReminder("entry-1", "Fresh Cuts on ZARN TV", "0"), "9223372036854775808")},
  };
  const auto file = sys::EventStore::standardFile();
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const auto generator = std::make_shared<ZMEventGenerator>();  // a store of its own, opened anew
    std::filesystem::remove_all(file.parent_path());
    ns::ensureDirectory(file.parent_path());
    ASSERT_TRUE(ns::writeFileAtomically(file, text));
    // Two reminders per case, so a second number must be found as well as a first.
    for (const char* title : {"Live Sessions", "Late Show"}) {
      remindOf(*generator, show(title));
      EXPECT_EQ(alertShown(),
                "Reminder Created | You will be reminded at 08:30PM to watch " + std::string(title) + ".");
      press("OK");
    }
    const auto items = stored();
    ASSERT_GE(items.size(), 3U);
    EXPECT_EQ(items[items.size() - 2].title, "Live Sessions on ZARN TV");
    EXPECT_EQ(items.back().title, "Late Show on ZARN TV");
    // With entry-1 held, the lowest free numbers are 2 and 3. Past the 64-bit range only the
    // titles are checked.
    if (name != std::string("a counter past the 64-bit range")) {
      EXPECT_EQ(items[items.size() - 2].identifier, "entry-2");
      EXPECT_EQ(items.back().identifier, "entry-3");
    }
    // No case may treat the file as damaged.
    EXPECT_TRUE(filesMovedAside().empty());
  }
}

// Setting a reminder again replaces the earlier one in the write that saves the new one: what a
// kill after any write leaves on disk, or a failed save, still holds the reminder.
TEST_F(ZMEventGeneratorTest, ASecondReminderForTheSameShowNeverLeavesTheFileWithoutOne) {
  // Version "6.1" exercises reminders and "5.1" exercises hour-long events; each round starts from
  // an empty folder.
  for (const char* version : {"6.1", "5.1"}) {
    SCOPED_TRACE(version);
    useSystemVersion(version);
    std::filesystem::remove_all(sys::EventStore::standardFile().parent_path());
    const auto generator = std::make_shared<ZMEventGenerator>();  // a store of its own, opened anew
    remindOf(*generator, show("Live Sessions"));
    press("OK");

    // The hook captures the file's text after every write the store makes while the same show is
    // set a second time.
    auto writes = std::make_shared<std::vector<std::string>>();
    auto system = sys::EventStore::system();
    system.wroteFile = [writes](const ns::Path& file) { writes->push_back(ns::readFile(file).value_or("")); };
    sys::EventStore::setSystem(system);
    remindOf(*generator, show("Live Sessions"));
    press("OK");
    ASSERT_FALSE(writes->empty());
    // Each captured text is reopened as its own file and must hold exactly one reminder for the
    // show. No intermediate write may lack it or hold two.
    for (std::size_t i = 0; i < writes->size(); ++i) {
      SCOPED_TRACE(i);
      const auto left = std::filesystem::path(env.home()) / "killed.json";
      ASSERT_TRUE(ns::writeFileAtomically(left, (*writes)[i]));
      // A kill at that point would leave exactly this text on disk.
      const auto items = sys::EventStore::open(left)->items();
      ASSERT_EQ(items.size(), 1U);
      EXPECT_EQ(items[0].title, "Live Sessions on ZARN TV");
    }

    // A save that fails keeps the reminder the person had.
    system.failsSaves = true;
    system.wroteFile = nullptr;
    sys::EventStore::setSystem(system);
    remindOf(*generator, show("Live Sessions"));
    EXPECT_EQ(alertShown(), "Whoops! | We couldn't create a reminder for you at this time.");
    press("OK");
    ASSERT_EQ(stored().size(), 1U);
    EXPECT_EQ(stored()[0].title, "Live Sessions on ZARN TV");
    // Turns failing saves off again so the next version round starts with saves working.
    system.failsSaves = false;
    sys::EventStore::setSystem(system);
  }
}

}  // namespace
