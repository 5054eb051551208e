/*
 * Exercises the finder, which looks up what a finger could reach on screen by shown text,
 * placeholder or tag, and then taps it, scrolls it into reach, or presses keyboard keys. Fixtures
 * build a screen view shown in a window. Helpers add buttons that count their taps, and table data
 * sources that record selections. Lookups return touchables whose descriptions the tests compare
 * as strings. The tap, type and pick calls return an outcome that tests as true on success and
 * carries a said text the tests match exactly.
 */
#include "platform/ui/Find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ValueControls.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;

// Serves a given number of rows in one section, with row 1 titled Videos and the others Row N, and
// records each selected index path as text so tests can compare it with toString of the expected
// path.
class FindableRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  static constexpr int kSubtitleTag = 31;
  explicit FindableRows(int count = 3) : count(count) {}
  int count;
  std::vector<std::string> selected;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return count; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    // Cells are reused by identifier, so a dequeued cell may already hold the subtitle; the tag
    // check on row 2 keeps it from gaining a second one.
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText(path.row == 1 ? "Videos" : "Row " + std::to_string(path.row));
    if (path.row == 2 && !cell->contentView()->viewWithTag(kSubtitleTag)) {
      auto subtitle = ui::Label::create(Rect(10, 24, 200, 16));
      subtitle->setTag(kSubtitleTag);
      subtitle->setText("by Artist");
      cell->contentView()->addSubview(subtitle);
    }
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    selected.push_back(ui::toString(path));
  }
};

class FindTest : public zarn::test::EnvironmentTest {
protected:
  // Members are initialised in declaration order, so screen exists before it is handed to
  // showOnScreen; keeping the returned window keeps the screen on show for the whole test.
  std::shared_ptr<ui::View> screen = ui::View::create(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(screen);
  int taps = 0;

  // Each button added here counts its touch-up-inside events into taps, which tests read to see
  // whether a tap really reached a control rather than only being reported.
  std::shared_ptr<ui::Button> addButton(const std::string& title, Rect frame, int tag = 0) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTag(tag);
    button->addTarget(
        nullptr, [this](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    screen->addSubview(button);
    return button;
  }
  // Turns touchables into their descriptions so that whole lists, in order, can be compared in one
  // expectation.
  static std::vector<std::string> descriptions(const std::vector<ui::Touchable>& found) {
    std::vector<std::string> out;
    for (const auto& t : found) out.push_back(t.description());
    return out;
  }
};

TEST_F(FindTest, FindsWhatAFingerReachesByTextOrTag) {
  addButton("Next", Rect(0, 0, 100, 44), 7);
  // Hiding after adding keeps the button in the view tree but out of any finger's reach, so no
  // lookup returns it.
  addButton("Hidden", Rect(0, 50, 100, 44))->setHidden(true);
  addButton("Covered", Rect(0, 100, 100, 44));
  // A plain view added later lies above the button, so no lookup finds the button even though its
  // title matches.
  auto cover = ui::View::create(Rect(0, 100, 320, 60));  // over "Covered"
  screen->addSubview(cover);
  auto rows = std::make_shared<FindableRows>();
  auto table = ui::TableView::create(Rect(0, 200, 320, 280));
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->addSubview(table);

  EXPECT_EQ(descriptions(ui::touchablesShowing("Next")), (std::vector<std::string>{"button \"Next\""}));
  EXPECT_TRUE(ui::touchablesShowing("Hidden").empty());
  EXPECT_TRUE(ui::touchablesShowing("Covered").empty());
  ASSERT_EQ(ui::touchablesTagged(7).size(), 1u);

  // The tagged lookup finds Next by tag 7 alone, and its tap goes through the button's target into
  // taps.
  ui::touchablesTagged(7).front().tap();
  EXPECT_EQ(taps, 1);
  const auto videos = ui::touchablesShowing("Videos");
  // Descriptions name a row by section and then row, so 0.1 is the second row of section 0.
  ASSERT_EQ(descriptions(videos), (std::vector<std::string>{"row 0.1 \"Videos\""}));
  EXPECT_TRUE(videos.front().tap());
  EXPECT_EQ(rows->selected, (std::vector<std::string>{ui::toString(ui::IndexPath::forRow(1, 0))}));
  EXPECT_EQ(ui::tablesOnScreen(), (std::vector<std::shared_ptr<ui::TableView>>{table}));
}

TEST_F(FindTest, WhileAnAlertIsUpOnlyItsButtonsCanBeTouched) {
  addButton("OK", Rect(0, 0, 100, 44));
  auto alert = ui::AlertView::create("Title", "Message", {}, "Cancel", {"OK"});
  alert->show();

  // The alert's two buttons are the only touchables listed; the screen's own OK button is left out
  // while the alert is up.
  EXPECT_EQ(descriptions(ui::touchablesOnScreen()),
            (std::vector<std::string>{"alert button 0 \"Cancel\"", "alert button 1 \"OK\""}));
  // This OK is the alert's, because the screen's button cannot be reached; tapping it dismisses
  // the alert, so taps stays 0 and the screen's OK becomes findable again.
  ASSERT_TRUE(ui::touchablesShowing("OK").front().tap());
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(descriptions(ui::touchablesShowing("OK")), (std::vector<std::string>{"button \"OK\""}));
}

TEST_F(FindTest, FindsARowByAnyTextItsCellShowsAndAFieldByItsPlaceholder) {
  auto rows = std::make_shared<FindableRows>();
  auto table = ui::TableView::create(Rect(0, 200, 320, 280));
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->addSubview(table);
  auto field = ui::TextField::create(Rect(0, 0, 320, 31));
  field->setPlaceholder("Search");
  screen->addSubview(field);

  // The subtitle label is not the cell's text label, yet the row is found through it and described
  // by its main text.
  const auto byArtist = ui::touchablesShowing("by Artist");
  ASSERT_EQ(descriptions(byArtist), (std::vector<std::string>{"row 0.2 \"Row 2\""}));
  EXPECT_TRUE(byArtist.front().tap());
  EXPECT_EQ(rows->selected, (std::vector<std::string>{ui::toString(ui::IndexPath::forRow(2, 0))}));

  const auto search = ui::touchablesShowing("Search");
  ASSERT_EQ(descriptions(search), (std::vector<std::string>{"field \"Search\""}));
  EXPECT_TRUE(search.front().tap());
  EXPECT_TRUE(field->isFirstResponder()) << "a tap on a field starts editing it";
}

TEST_F(FindTest, AnUntitledButtonIsFoundByTheLabelATouchReachesItThrough) {
  // A menu row drawn as a label with an untitled button laid over it.
  auto label = ui::Label::create(Rect(15, 11, 110, 22));
  label->setText("Playlists");
  screen->addSubview(label);
  // The untitled button covers the label, so a touch on the label's text lands on the button; the
  // finder names the button by that label and reports it as a control with tag 4.
  addButton("", Rect(0, 0, 260, 44), 4);
  // A label no touch reaches a control through names nothing.
  auto caption = ui::Label::create(Rect(15, 300, 110, 22));
  caption->setText("Caption");
  screen->addSubview(caption);

  const auto found = ui::touchablesShowing("Playlists");
  ASSERT_EQ(descriptions(found), (std::vector<std::string>{"control \"Playlists\" (tag 4)"}));
  EXPECT_TRUE(found.front().tap());
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(ui::touchablesShowing("Caption").empty());
}

TEST_F(FindTest, ByTagAnyViewOnShowIsFoundAndTappedWhereItShows) {
  // Counts touch endings so the test can see that a tap on a plain view reaches it through
  // touchesEnded.
  struct TouchRecorder : ui::View {
    using ui::View::View;
    int ended = 0;
    void touchesEnded(const ui::Touch&) override { ++ended; }
  };
  auto overlay = std::make_shared<TouchRecorder>(Rect(0, 0, 320, 480));
  overlay->setTag(12);
  screen->addSubview(overlay);
  auto hidden = ui::View::create(Rect(0, 0, 10, 10));
  hidden->setTag(13);
  hidden->setHidden(true);
  screen->addSubview(hidden);

  // A full-screen overlay with no text can be reached by tag only; the hidden view tagged 13
  // cannot be reached at all.
  const auto found = ui::touchablesTagged(12);
  ASSERT_EQ(descriptions(found), (std::vector<std::string>{"view (tag 12)"}));
  EXPECT_TRUE(found.front().tap());
  EXPECT_EQ(overlay->ended, 1);
  EXPECT_TRUE(ui::touchablesTagged(13).empty());
}

// A form in a scroll view taller than the screen, as the sign-in screens build theirs.
class ScrolledFormTest : public FindTest {
protected:
  // Same size as the screen; SetUp gives it content 1000 high so that parts of the form start out
  // of reach.
  std::shared_ptr<ui::ScrollView> scroll = ui::ScrollView::create(Rect(0, 0, 320, 480));

  void SetUp() override {
    scroll->setContentSize({320, 1000});
    screen->addSubview(scroll);
  }
  // Reuses addButton for its tap counting, then adds the button to the scroll view, so its frame
  // is in the scroll view's content coordinates.
  std::shared_ptr<ui::Button> addButtonToForm(const std::string& title, Rect frame) {
    auto button = addButton(title, frame);
    scroll->addSubview(button);
    return button;
  }
};

TEST_F(ScrolledFormTest, ATapOnAButtonScrolledAwayDragsItIntoReachFirstAndSaysSo) {
  addButtonToForm("SUBMIT", Rect(20, 800, 280, 44));
  EXPECT_TRUE(ui::touchablesShowing("SUBMIT").empty()) << "out of reach until scrolled";

  const auto outcome = ui::tapShowing("SUBMIT");

  ASSERT_TRUE(outcome) << outcome.said;
  EXPECT_EQ(taps, 1);
  // The button spans 800 to 844 in content; with an offset above 364 its bottom edge lies above
  // screen y 480, so the whole button is in view.
  EXPECT_GT(scroll->contentOffset().y, 364) << "the button's top is in view";
  // The said text records the scroll from offset 0 0 before the tap, so a failing run shows why
  // the view moved.
  EXPECT_NE(outcome.said.find("scrolled ui::ScrollView from 0 0 to 0 "), std::string::npos) << outcome.said;
  EXPECT_NE(outcome.said.find("tapped button \"SUBMIT\""), std::string::npos) << outcome.said;
}

TEST_F(ScrolledFormTest, WhatTheKeyboardCoversIsScrolledAboveIt) {
  auto field = ui::TextField::create(Rect(20, 100, 280, 31));
  field->setPlaceholder("Email");
  scroll->addSubview(field);
  addButtonToForm("LOG IN", Rect(20, 300, 280, 44));
  ASSERT_TRUE(ui::tapShowing("Email"));
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  // The keyboard's top is at 264, so the button at 300 to 344 lies under it and is not offered,
  // and a direct tap at y 310 is refused instead of reaching the button.
  EXPECT_TRUE(ui::touchablesShowing("LOG IN").empty()) << "under the keyboard (264 and below)";
  EXPECT_EQ(ui::tapScreenPoint({160, 310}).said, "error: 160 310 is on the keyboard");
  EXPECT_EQ(taps, 0);

  // tapShowing still reaches LOG IN by scrolling the form up until the button clears the keyboard.
  const auto outcome = ui::tapShowing("LOG IN");

  ASSERT_TRUE(outcome) << outcome.said;
  EXPECT_EQ(taps, 1);
  EXPECT_GT(scroll->contentOffset().y, 0);
  EXPECT_NE(outcome.said.find("scrolled"), std::string::npos) << outcome.said;
}

TEST_F(ScrolledFormTest, AFormWhoseVisiblePartIsAllFieldsIsDraggedByAFingerOnAField) {
  // Fields cover every point of the part above the keyboard, as on the create-password screen: a
  // finger put down on one still drags the form.
  scroll->setContentSize({320, 600});
  for (int i = 0; i < 9; ++i) {
    auto field = ui::TextField::create(Rect(0, 30.0 * i, 320, 30));
    field->setPlaceholder("Field " + std::to_string(i));
    scroll->addSubview(field);
  }
  addButtonToForm("SIGN UP", Rect(20, 280, 280, 44));
  ASSERT_TRUE(ui::tapShowing("Field 0"));
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());

  const auto outcome = ui::tapShowing("SIGN UP");

  ASSERT_TRUE(outcome) << outcome.said;
  EXPECT_EQ(taps, 1);
  EXPECT_NE(outcome.said.find("scrolled"), std::string::npos) << outcome.said;
}

TEST_F(ScrolledFormTest, WhatNoScrollCanBringIntoReachIsRefusedWithoutATap) {
  // Content no taller than the view leaves no offset to scroll to, while the button at 600 stays
  // below the screen's bottom at 480.
  scroll->setContentSize({320, 480});  // nothing to scroll
  addButtonToForm("Far", Rect(20, 600, 280, 44));

  const auto outcome = ui::tapShowing("Far");

  EXPECT_FALSE(outcome);
  EXPECT_EQ(outcome.said, "error: button \"Far\" cannot be brought into reach");
  EXPECT_EQ(taps, 0);

  // Under another screen, the form is not there for a finger at all.
  scroll->setContentSize({320, 1000});
  // The new full-screen view covers the form, so the lookup fails before any scrolling and the
  // offset stays 0 even though the content is tall again.
  screen->addSubview(ui::View::create(Rect(0, 0, 320, 480)));
  EXPECT_EQ(ui::tapShowing("Far").said, "error: nothing that can be touched shows Far");
  EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(FindTest, ARowBelowTheVisiblePartIsScrolledIntoReachAndTapped) {
  auto rows = std::make_shared<FindableRows>(50);
  auto table = ui::TableView::create(Rect(0, 0, 320, 480));
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->addSubview(table);

  // Row 40 of 50 starts below the visible part, so the table is scrolled first, and the said text
  // names the row it scrolled for.
  const auto outcome = ui::tapRow(0, 40);

  ASSERT_TRUE(outcome) << outcome.said;
  EXPECT_EQ(rows->selected, (std::vector<std::string>{ui::toString(ui::IndexPath::forRow(40, 0))}));
  EXPECT_NE(outcome.said.find("to bring row 0.40 into reach"), std::string::npos) << outcome.said;
  // Rows are counted from 0, so 50 rows end at row 49 and row 50 is refused.
  EXPECT_EQ(ui::tapRow(0, 50).said, "error: the table has no row 0.50");
}

TEST_F(FindTest, ARowHalfCoveredIsTouchedWhereItShows) {
  // The tablet's menu: the slid-out content lies over the rows' right part.
  auto rows = std::make_shared<FindableRows>();
  auto table = ui::TableView::create(Rect(0, 0, 320, 480));
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->addSubview(table);
  // The added view covers x 100 to 320 and leaves only the rows' left 100 points; the tap must
  // land there to select row 1.
  screen->addSubview(ui::View::create(Rect(100, 0, 220, 480)));

  const auto outcome = ui::tapShowing("Videos");

  ASSERT_TRUE(outcome) << outcome.said;
  EXPECT_EQ(rows->selected, (std::vector<std::string>{ui::toString(ui::IndexPath::forRow(1, 0))}));
}

TEST_F(FindTest, ASegmentIsFoundAndTappedByItsTitle) {
  auto segments = ui::SegmentedControl::create({"Videos", "Info"});
  segments->setFrame(Rect(10, 10, 200, 30));
  segments->setSelectedSegmentIndex(0);
  int changes = 0;
  segments->addTarget(
      nullptr, [&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
  screen->addSubview(segments);

  // Each segment is its own touchable, described by its index and title.
  EXPECT_EQ(descriptions(ui::touchablesOnScreen()),
            (std::vector<std::string>{"segment 0 \"Videos\"", "segment 1 \"Info\""}));
  // Tapping Info moves the selection from 0 to 1 and sends one value-changed event.
  ASSERT_TRUE(ui::tapShowing("Info"));
  EXPECT_EQ(segments->selectedSegmentIndex(), 1);
  EXPECT_EQ(changes, 1);
}

// The keys of the keyboard, for the field being edited.
class KeysTest : public FindTest {
protected:
  // Field delegate shared by every field in a test; asked lists the replacement text of each
  // per-key check, and returned lists the text each field held when return was pressed.
  struct Delegate : ui::TextFieldDelegate {
    std::vector<std::string> returned;
    std::shared_ptr<ui::TextField> next;
    // What the field's per-key check was asked, one entry a call.
    std::vector<std::string> asked;
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& replacement) override {
      asked.push_back(replacement);
      return replacement != " ";  // a space key does nothing, a pasted text may hold spaces
    }
    bool textFieldShouldReturn(ui::TextField& field) override {
      returned.push_back(field.text());
      // Moving the first responder here is what makes the next field the one being edited after
      // return.
      if (next) next->becomeFirstResponder();
      return true;
    }
  };
  std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();

  std::shared_ptr<ui::TextField> addField(const std::string& placeholder, Rect frame) {
    auto field = ui::TextField::create(frame);
    field->setPlaceholder(placeholder);
    field->setDelegate(delegate);
    screen->addSubview(field);
    return field;
  }
};

TEST_F(KeysTest, ReturnRunsTheFieldsShouldReturnAndTheNextFieldIsEdited) {
  auto email = addField("Email", Rect(0, 0, 320, 31));
  auto password = addField("Password", Rect(0, 40, 320, 31));
  email->setReturnKeyType(ui::ReturnKeyType::Next);
  delegate->next = password;

  // Before any tap no field is being edited, so the return key has nothing to act on.
  EXPECT_EQ(ui::pressReturnKey().said, "error: no field is being edited");
  ASSERT_TRUE(ui::tapShowing("Email"));
  ASSERT_TRUE(ui::typeKeys("ann"));
  // Successive typeKeys calls append to the same field; return then reports the return key's type,
  // Next.
  ASSERT_TRUE(ui::typeKeys("@zarn.test"));
  const auto pressed = ui::pressReturnKey();

  EXPECT_EQ(pressed.said, "pressed Next");
  EXPECT_EQ(delegate->returned, (std::vector<std::string>{"ann@zarn.test"}));
  EXPECT_TRUE(password->isEditing());
}

TEST_F(KeysTest, BackspaceAndClearCorrectAFieldAndAPasswordEditedAgainLosesItsOldText) {
  auto email = addField("Email", Rect(0, 0, 320, 31));
  auto password = addField("Password", Rect(0, 40, 320, 31));
  password->setSecureTextEntry(true);

  ASSERT_TRUE(ui::tapShowing("Email"));
  ASSERT_TRUE(ui::typeKeys("ann@zarn.tesx"));
  // Two backspaces remove the final x and the s before it, so typing st then completes the
  // address.
  EXPECT_EQ(ui::pressBackspace(2).said, "deleted 2 characters");
  ASSERT_TRUE(ui::typeKeys("st"));
  EXPECT_EQ(email->text(), "ann@zarn.test");

  ASSERT_TRUE(ui::tapShowing("Password"));
  ASSERT_TRUE(ui::typeKeys("wrong"));
  ASSERT_TRUE(ui::tapShowing("Email"));
  // clearField empties the field now being edited, which is Email again after the tap.
  ASSERT_TRUE(ui::clearField());
  EXPECT_EQ(email->text(), "");
  ASSERT_TRUE(ui::typeKeys("bob@zarn.test"));

  // Back in the password field: the first key replaces what was there.
  ASSERT_TRUE(ui::tapShowing("Password"));
  ASSERT_TRUE(ui::typeKeys("right"));
  EXPECT_EQ(password->text(), "right");
  ASSERT_TRUE(ui::typeKeys("er"));
  EXPECT_EQ(password->text(), "righter") << "later keys append";
}

// Typing presses one key per character, each through the field's per-key check; a paste is one
// replacement.
TEST_F(KeysTest, TypingAsksTheFieldAboutEachKeyAndAPasteAboutTheWholeText) {
  auto email = addField("Email", Rect(0, 0, 320, 31));
  ASSERT_TRUE(ui::tapShowing("Email"));

  // Five keys are pressed and the delegate refuses the two spaces, so typing still counts as done,
  // but said names the refused keys and the text keeps the other three.
  const auto typed = ui::typeKeys("a b\u00e9 ");
  EXPECT_TRUE(typed.done);
  EXPECT_EQ(typed.said, "typed \"a b\u00e9 \"; the field refused the keys \" \", \" \"");
  EXPECT_EQ(email->text(), "ab\u00e9");
  EXPECT_EQ(delegate->asked, (std::vector<std::string>{"a", " ", "b", "\u00e9", " "}));

  ASSERT_TRUE(ui::clearField());
  delegate->asked.clear();
  // A paste is checked as one replacement, and the delegate's rule matches only a lone space, so
  // the whole text goes in.
  EXPECT_EQ(ui::pasteText("fan @zarn.test").said, "pasted \"fan @zarn.test\"");
  EXPECT_EQ(email->text(), "fan @zarn.test");
  EXPECT_EQ(delegate->asked, (std::vector<std::string>{"fan @zarn.test"}));
  // When only one key is refused, the message uses the singular wording.
  EXPECT_EQ(ui::typeKeys(" ").said, "typed \" \"; the field refused the key \" \"");
}

TEST_F(KeysTest, ASearchBarsSearchKeyTellsTheBarsDelegate) {
  struct BarDelegate : ui::SearchBarDelegate {
    std::vector<std::string> searched;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override { searched.push_back(bar.text()); }
  };
  auto barDelegate = std::make_shared<BarDelegate>();
  auto bar = ui::SearchBar::create(Rect(0, 0, 320, 44));
  bar->setPlaceholder("Search");
  bar->setDelegate(barDelegate);
  screen->addSubview(bar);

  ASSERT_TRUE(ui::tapShowing("Search"));
  ASSERT_TRUE(ui::typeKeys("nina"));
  // On a search bar the return key reports Search and tells the bar's delegate, which receives the
  // bar's current text.
  EXPECT_EQ(ui::pressReturnKey().said, "pressed Search");
  EXPECT_EQ(barDelegate->searched, (std::vector<std::string>{"nina"}));
}

TEST_F(FindTest, PickTurnsThePickerOrTheDatePickerOnShow) {
  struct Sizes : ui::PickerViewDataSource, ui::PickerViewDelegate {
    std::vector<int> chosen;
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return 3; }
    std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int) override {
      // Titles are looked up by row index, so Large is row 2, which is why chosen reads {2} after
      // pick.
      return std::vector<std::string>{"Small", "Medium", "Large"}[static_cast<std::size_t>(row)];
    }
    void pickerViewDidSelectRow(ui::PickerView&, int row, int) override { chosen.push_back(row); }
  };
  // With no picker on show, pick is refused before any title is read.
  EXPECT_EQ(ui::pick("Large").said, "error: no picker is on show");
  auto sizes = std::make_shared<Sizes>();
  auto picker = ui::PickerView::create(Rect(0, 0, 320, 216));
  picker->setDataSource(sizes);
  picker->setDelegate(sizes);
  screen->addSubview(picker);

  EXPECT_EQ(ui::pick("Large").said, "picked \"Large\"");
  EXPECT_EQ(sizes->chosen, (std::vector<int>{2}));
  // An unknown title is refused and selects nothing, so chosen stays {2}.
  EXPECT_EQ(ui::pick("Huge").said, "error: the picker shows no \"Huge\"");

  // The picker is removed first so that pick finds only the date picker.
  picker->removeFromSuperview();
  auto birthday = ui::DatePicker::create(Rect(0, 264, 320, 216));
  birthday->setDatePickerMode(ui::DatePickerMode::Date);
  int changes = 0;
  birthday->addTarget(
      nullptr, [&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
  screen->addSubview(birthday);

  // In date mode pick takes a year-month-day text, sets the wheels to those numbers and sends one
  // value-changed event.
  const auto picked = ui::pick("1990-05-17");
  ASSERT_TRUE(picked) << picked.said;
  EXPECT_EQ(birthday->shownWheels().year, 1990);
  EXPECT_EQ(birthday->shownWheels().month, 5);
  EXPECT_EQ(birthday->shownWheels().day, 17);
  EXPECT_EQ(changes, 1);
  // A month of 13, another date order, a time, and a date with a time are each refused in date
  // mode.
  for (const char* wrong : {"1990-13-01", "17/05/1990", "25:00", "1990-05-17 7:00"}) {
    EXPECT_FALSE(ui::pick(wrong)) << wrong;
  }
}

}  // namespace
