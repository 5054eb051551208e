// What the finder says it did, where a person's touch or key could go more than one way: a
// control a sheet holds, a switch beside its row's label, several things of one name, a disabled
// control, a long list, the touches the application ignores, the keys while an alert is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Find.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace finder_messages_test {

using ui::Rect;

// A list of people, each row with its name, an "Invite" button, and (when asked) a switch beside
// the name as its accessory.
class People : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  // Builds a new cell on each call instead of dequeuing one. With switches, each row gets a Switch
  // accessory that is kept in toggles; otherwise each row gets an Invite button that records its
  // row's name.
  People(std::vector<std::string> names, bool switches) : names(std::move(names)), switches(switches) {}
  std::vector<std::string> names;
  bool switches;
  std::vector<std::string> invited;
  std::vector<int> selected;
  std::vector<std::shared_ptr<ui::Switch>> toggles;
  std::shared_ptr<ui::View> header;

  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(names.size()); }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                    const ui::IndexPath& path) override {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "person");
    const std::string name = names[static_cast<std::size_t>(path.row)];
    cell->textLabel()->setText(name);
    if (switches) {
      auto toggle = ui::Switch::create(Rect(0, 0, 79, 27));
      toggles.push_back(toggle);
      cell->setAccessoryView(toggle);
    } else {
      auto invite = ui::Button::buttonWithType(ui::ButtonType::Custom);
      invite->setFrame(Rect(220, 7, 80, 30));
      invite->setTitle("Invite");
      // The lambda copies name, so each button records the name of the row it was made for.
      invite->addTarget(
          nullptr, [this, name](ui::Control&) { invited.push_back(name); }, ui::ControlEventTouchUpInside);
      cell->contentView()->addSubview(invite);
    }
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    selected.push_back(path.row);
  }
};

class FinderMessagesTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ui::View> screen = ui::View::create(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(screen);

  // Adds a full-screen table and lays it out at once so its rows exist before the finder looks for
  // them.
  std::shared_ptr<ui::TableView> showList(const std::shared_ptr<People>& people) {
    auto table = ui::TableView::create(Rect(0, 0, 320, 480));
    table->setDataSource(people);
    table->setDelegate(people);
    screen->addSubview(table);
    table->layoutIfNeeded();  // its rows made, as the layout pass makes them
    return table;
  }
};

TEST_F(FinderMessagesTest, AControlASheetHoldsThatATapRecognizerTakesIsReportedAsReached) {
  // The share chooser: a picture button on the sheet acts through a tap recognizer.
  auto sheet = ui::ActionSheet::create("\n\n\n\n\n");
  auto holder = ui::View::create(Rect(0, 0, 320, 100));
  sheet->addSubview(holder);
  // A plain button with only an accessibility label and a tap recognizer; tapping it by that label
  // must fire the recognizer, and it is reported as a control with tag 0.
  auto picture = ui::Button::create(Rect(30, 32, 122, 70));
  picture->setAccessibilityLabel("Share Video");
  holder->addSubview(picture);
  int shared = 0;
  picture->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++shared; }));
  sheet->setCancelButtonIndex(sheet->addButtonWithTitle("Cancel"));
  // Shown from the screen view, the sheet holds the holder view and its picture.
  sheet->showInView(screen);

  const auto tapped = ui::tapShowing("Share Video");

  EXPECT_TRUE(tapped) << tapped.said;
  EXPECT_EQ(tapped.said, "tapped control \"Share Video\" (tag 0)");
  EXPECT_EQ(shared, 1);
}

TEST_F(FinderMessagesTest, ASwitchIsToggledByTheLabelOfItsRowNotTheRow) {
  auto people = std::make_shared<People>(std::vector<std::string>{"Use Staging API", "Show Bitrates"}, true);
  showList(people);

  // Show Bitrates is the second row's label; the finder taps that row's switch, turns on
  // toggles[1] only, and selects no row.
  const auto tapped = ui::tapShowing("Show Bitrates");

  ASSERT_TRUE(tapped) << tapped.said;
  EXPECT_EQ(tapped.said, "tapped control \"Show Bitrates\" (tag 0)");
  ASSERT_EQ(people->toggles.size(), 2u);
  EXPECT_FALSE(people->toggles[0]->isOn());
  EXPECT_TRUE(people->toggles[1]->isOn());
  EXPECT_TRUE(people->selected.empty()) << "the row itself is not touched";
}

TEST_F(FinderMessagesTest, OfSeveralThingsOfOneNameATapTakesNoneUnlessToldWhich) {
  auto people = std::make_shared<People>(std::vector<std::string>{"Ann Lee", "Bob Ray", "Cy Dale"}, false);
  showList(people);

  // Three rows each hold an Invite button, so the tap is refused with a list of choices numbered
  // from 1, each naming its row.
  const auto ambiguous = ui::tapShowing("Invite");
  EXPECT_FALSE(ambiguous);
  EXPECT_EQ(ambiguous.said,
            "error: 3 things that can be touched show \"Invite\"; say which:\n"
            "  tap \"Invite\" 1: button \"Invite\" in row 0.0 \"Ann Lee\"\n"
            "  tap \"Invite\" 2: button \"Invite\" in row 0.1 \"Bob Ray\"\n"
            "  tap \"Invite\" 3: button \"Invite\" in row 0.2 \"Cy Dale\"");
  EXPECT_TRUE(people->invited.empty());

  struct Case {
    ui::TapChoice choice;
    std::string said;
    std::vector<std::string> invited;
  };
  // invited accumulates across cases, so each expected list includes earlier successes. Ordinal 2
  // picks Bob Ray's button, ordinal 0 with a row text picks by row, 4 exceeds the 3 found, and a
  // row text no row shows finds nothing.
  const std::vector<Case> cases = {
      {{2, ""}, "tapped button \"Invite\"", {"Bob Ray"}},
      {{0, "Cy Dale"}, "tapped button \"Invite\"", {"Bob Ray", "Cy Dale"}},
      {{4, ""}, "error: 3 things that can be touched show \"Invite\", not 4", {"Bob Ray", "Cy Dale"}},
      {{0, "Dee Fox"},
       "error: nothing that can be touched shows Invite in a row showing \"Dee Fox\"",
       {"Bob Ray", "Cy Dale"}},
  };
  for (const auto& c : cases) {
    const auto tapped = ui::tapShowing("Invite", c.choice);
    EXPECT_EQ(tapped.said, c.said) << c.choice.ordinal << " " << c.choice.inRow;
    EXPECT_EQ(people->invited, c.invited) << c.choice.ordinal << " " << c.choice.inRow;
  }
}

TEST_F(FinderMessagesTest, ADisabledControlShowsAsSuchAndATapOnItIsRefused) {
  auto save = ui::Button::buttonWithType(ui::ButtonType::Custom);
  save->setFrame(Rect(20, 20, 100, 44));
  save->setTitle("Save");
  int saved = 0;
  save->addTarget(
      nullptr, [&](ui::Control&) { ++saved; }, ui::ControlEventTouchUpInside);
  save->setEnabled(false);
  screen->addSubview(save);

  const auto found = ui::touchablesShowing("Save");
  ASSERT_EQ(found.size(), 1u);
  // A disabled control is still found, with its state in the description, but a tap on it is
  // refused until it is enabled again.
  EXPECT_EQ(found.front().description(), "button \"Save\" (disabled)");
  EXPECT_EQ(ui::tapShowing("Save").said, "error: button \"Save\" (disabled) takes no taps");
  save->setEnabled(true);
  EXPECT_EQ(ui::tapShowing("Save").said, "tapped button \"Save\"");
  EXPECT_EQ(saved, 1);
}

TEST_F(FinderMessagesTest, RowReachesARowUnderAHeaderFillingTheViewAndTheFirstOfALongListScrolledFar) {
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) names.push_back("Person " + std::to_string(i));
  auto people = std::make_shared<People>(names, false);
  auto table = showList(people);
  // A 600-high header is taller than the 480-high table, so even row 2 starts below the visible
  // part; after row 599 is reached, row 0 needs a scroll back up.
  table->setTableHeaderView(ui::View::create(Rect(0, 0, 320, 600)));

  const auto below = ui::tapRow(0, 2);
  ASSERT_TRUE(below) << below.said;
  const auto far = ui::tapRow(0, 599);
  ASSERT_TRUE(far) << far.said;
  const auto first = ui::tapRow(0, 0);
  ASSERT_TRUE(first) << first.said;
  EXPECT_EQ(people->selected, (std::vector<int>{2, 599, 0}));
}

TEST_F(FinderMessagesTest, WhileTheApplicationIgnoresTouchesATapSaysSo) {
  auto next = ui::Button::buttonWithType(ui::ButtonType::Custom);
  next->setFrame(Rect(20, 20, 100, 44));
  next->setTitle("Next");
  screen->addSubview(next);
  auto alert = ui::AlertView::create("Share Failed", "Try again later.", {}, "OK");
  alert->show();
  auto& application = ui::Application::sharedApplication();
  // While interaction events are ignored, the finder tap and a tap at a screen point inside Next's
  // frame are both refused with the same text, and the alert stays up.
  application.beginIgnoringInteractionEvents();

  const std::string ignored = "error: the application ignores touches for now: wait, then touch again";
  EXPECT_EQ(ui::tapShowing("OK").said, ignored);
  EXPECT_EQ(ui::tapScreenPoint({70, 42}).said, ignored);
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);

  application.endIgnoringInteractionEvents();
  // Once touches are taken again, the alert's OK is tapped at index 0.
  EXPECT_EQ(ui::tapShowing("OK").said, "tapped alert button 0 \"OK\"");
}

TEST_F(FinderMessagesTest, WhileAnAlertIsUpTheKeysGoToItsFieldOrNowhere) {
  auto email = ui::TextField::create(Rect(0, 0, 320, 31));
  email->setPlaceholder("E-mail address");
  screen->addSubview(email);
  ASSERT_TRUE(ui::tapShowing("E-mail address"));
  ASSERT_TRUE(ui::typeKeys("fan@example.com"));

  auto notice = ui::AlertView::create("", "No account uses this e-mail address.", {}, "OK");
  notice->show();
  // Every key action is refused while an alert with no field being edited is up, and the field
  // behind it keeps its text.
  const std::string nowhere = "error: an alert is up: the keys go to it, and it holds no field being edited";
  EXPECT_EQ(ui::clearField().said, nowhere);
  EXPECT_EQ(ui::typeKeys("x").said, nowhere);
  EXPECT_EQ(ui::pressBackspace(1).said, nowhere);
  EXPECT_EQ(ui::pressReturnKey().said, nowhere);
  EXPECT_EQ(email->text(), "fan@example.com") << "the field behind the alert keeps its text";
  // Tapping OK dismisses the notice before the prompt is shown.
  ASSERT_TRUE(ui::tapShowing("OK"));

  auto prompt = ui::AlertView::create("New Playlist", "", {}, "Cancel", {"Save"});
  // A plain-text-input alert holds a field at index 0; tapping it by its placeholder sends the
  // keys to it instead of to the email field.
  prompt->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  prompt->textFieldAtIndex(0)->setPlaceholder("Title");
  prompt->show();
  ASSERT_TRUE(ui::tapShowing("Title"));
  EXPECT_EQ(ui::typeKeys("Road Trip").said, "typed \"Road Trip\"");
  EXPECT_EQ(prompt->textFieldAtIndex(0)->text(), "Road Trip");
  EXPECT_EQ(email->text(), "fan@example.com");
}

TEST_F(FinderMessagesTest, BackspaceDeletesTheLastCharacterAPersonSees) {
  auto field = ui::TextField::create(Rect(0, 0, 320, 31));
  field->setPlaceholder("Comment");
  screen->addSubview(field);
  ASSERT_TRUE(ui::tapShowing("Comment"));

  struct Case {
    const char* typed;
    const char* left;
  };
  // Each case pastes a text whose last visible character spans several code points, and one
  // backspace must remove all of them together.
  const Case cases[] = {
      {"ok\U0001F44D\U0001F3FD", "ok"},                                        // a thumb with its skin tone
      {"hi\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "hi"},  // a family joined into one
      {"cafe\u0301", "caf"},                                                   // an e and its accent
      {"\U0001F1EB\U0001F1F7\U0001F1E8\U0001F1E6", "\U0001F1EB\U0001F1F7"},    // two flags: the last goes
      {"a\r\n", "a"},                                                          // a line end of two
      {"\u00e9t\u00e9", "\u00e9t"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ui::clearField());
    ASSERT_TRUE(ui::pasteText(c.typed));
    EXPECT_EQ(ui::pressBackspace(1).said, "deleted 1 character");
    EXPECT_EQ(field->text(), c.left) << c.typed;
  }
  // Typing presses one key per character a person sees.
  ASSERT_TRUE(ui::clearField());
  // Two visible characters are typed, so two backspaces empty the field.
  EXPECT_EQ(ui::typeKeys("\U0001F44D\U0001F3FD!").said, "typed \"\U0001F44D\U0001F3FD!\"");
  EXPECT_EQ(ui::pressBackspace(2).said, "deleted 2 characters");
  EXPECT_EQ(field->text(), "");
}

}  // namespace finder_messages_test
