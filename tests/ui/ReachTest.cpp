// What a person can reach besides buttons and rows, and what the keyboard and a look at the screen
// leave as they are: fields scrolled above the keyboard in any orientation, a password that starts
// over after a refusal, texts a view takes touches on, rows not made yet, taps a recognizer takes,
// and a describe that touches nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Find.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace reach_test {

using ui::Rect;

// Each test builds and shows its own screen on the shared test environment.
class ReachTest : public zarn::test::EnvironmentTest {};

// A form of fields, one under another, in a scroll view that fills a screen that turns.
class Form : public ui::ViewController, public ui::TextFieldDelegate {
public:
  // The form's scroll view, read by the tests for its offset and for the part the keyboard leaves.
  std::shared_ptr<ui::ScrollView> scroll;
  // The fields from top to bottom; textFieldShouldReturn walks this order to pick the next one.
  std::vector<std::shared_ptr<ui::TextField>> fields;
  unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMaskAllButUpsideDown; }
  void viewDidLoad() override {
    // Sized to the view at load and stretched both ways, so after a turn it fills the turned
    // interface.
    scroll = ui::ScrollView::create(view()->bounds());
    scroll->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Six 40-point fields at y 20, 130, 240, 350, 460 and 570, the last ending at 610, inside 1000
    // points of content.
    scroll->setContentSize({320, 1000});
    view()->addSubview(scroll);
    for (int i = 0; i < 6; ++i) {
      auto field = ui::TextField::create(Rect(20, 20 + 110.0 * i, 280, 40));
      field->setPlaceholder("Field " + std::to_string(i));
      field->setReturnKeyType(ui::ReturnKeyType::Next);
      // Relies on the form being owned by a shared_ptr when its view loads, as every test makes it
      // with make_shared.
      field->setDelegate(std::static_pointer_cast<Form>(shared_from_this()));
      scroll->addSubview(field);
      fields.push_back(field);
    }
  }
  // Matches the field by address and moves the focus to the one after it, returning whether that
  // one took it; the loop stops before the last field, so Return there falls through and resigns.
  bool textFieldShouldReturn(ui::TextField& field) override {
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
      if (fields[i].get() == &field) return fields[i + 1]->becomeFirstResponder();
    }
    return field.resignFirstResponder();
  }
};

TEST_F(ReachTest, AFieldThatBecomesFirstResponderIsScrolledAboveTheKeyboardInEitherOrientation) {
  for (const auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeRight,
                                 ui::InterfaceOrientation::LandscapeLeft}) {
    SCOPED_TRACE(static_cast<int>(orientation));
    auto form = std::make_shared<Form>();
    auto window = zarn::test::showControllerOnScreen(form);
    // The form is shown in portrait, so only the other two cases need a turn.
    if (orientation != ui::InterfaceOrientation::Portrait) {
      ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(orientation));
    }
    const auto first = ui::tapShowing("Field 0");
    ASSERT_TRUE(first) << first.said;
    // Return moves the focus down the form; each field it reaches shows above the keyboard.
    for (std::size_t i = 1; i < form->fields.size(); ++i) {
      // Every field's return key is Next, so each press reports it.
      ASSERT_EQ(ui::pressReturnKey().said, "pressed Next");
      ASSERT_TRUE(form->fields[i]->isEditing());
      // The scroll view's visible rectangle less what the keyboard covers, in the scroll view's
      // own coordinates, the ones the field frames use.
      const Rect shown = ui::Keyboard::shared().uncoveredPartOf(*form->scroll, form->scroll->bounds());
      const Rect field = form->fields[i]->frame();
      // Checking the top-left corner and the point one in from the bottom-right corner confirms
      // that the whole field lies inside.
      EXPECT_TRUE(shown.contains({field.minX(), field.minY()}) && shown.contains({field.maxX() - 1, field.maxY() - 1}))
          << "field " << i << " at " << field.minY() << " shown from " << shown.minY() << " to " << shown.maxY();
    }
    // Reaching the lower fields has moved the content up.
    EXPECT_GT(form->scroll->contentOffset().y, 0);
    form->fields.back()->resignFirstResponder();
    // Turned back so the interface is in portrait again for the next case.
    if (orientation != ui::InterfaceOrientation::Portrait) {
      ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::Portrait));
    }
  }
}

TEST_F(ReachTest, ThePartTheKeyboardLeavesIsCutAlongTheInterfacesBottomEdge) {
  auto form = std::make_shared<Form>();
  auto window = zarn::test::showControllerOnScreen(form);
  ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::LandscapeRight));
  // The field is tapped first, so the keyboard is up when its cover is measured.
  ASSERT_TRUE(ui::tapShowing("Field 0"));
  // On its side the interface is 480 x 300; the phone's landscape keyboard is 162 high.
  const Rect shown = ui::Keyboard::shared().uncoveredPartOf(*form->scroll, form->scroll->bounds());
  EXPECT_EQ(shown.width(), 480);
  EXPECT_EQ(shown.height(), 300 - 162);
}

TEST_F(ReachTest, APasswordRefusedUnderAnAlertStartsOverAtTheFirstKey) {
  auto screen = ui::View::create(Rect(0, 0, 320, 480));
  auto window = zarn::test::showOnScreen(screen);
  auto password = ui::TextField::create(Rect(20, 40, 280, 40));
  password->setPlaceholder("Password");
  password->setSecureTextEntry(true);
  screen->addSubview(password);
  auto name = ui::TextField::create(Rect(20, 100, 280, 40));
  name->setPlaceholder("Name");
  screen->addSubview(name);

  ASSERT_TRUE(ui::tapShowing("Password"));
  // Types into the password field, which the tap made first responder.
  ASSERT_TRUE(ui::typeKeys("wrong one"));
  ui::AlertView::create("Sign-in failed", "Wrong password", {}, "OK")->show();
  ASSERT_TRUE(ui::tapShowing("OK"));
  ASSERT_TRUE(password->isEditing()) << "the alert leaves the field the first responder";
  ASSERT_TRUE(ui::typeKeys("right"));
  // "right" replaced "wrong one" rather than being added to it: the first key after the refusal
  // started the secure field over.
  EXPECT_EQ(password->text(), "right");
  ASSERT_TRUE(ui::typeKeys(" one"));
  // Keys after that first one add to the text as usual.
  EXPECT_EQ(password->text(), "right one");

  // A field that is not secure keeps its text under an alert.
  ASSERT_TRUE(ui::tapShowing("Name"));
  ASSERT_TRUE(ui::typeKeys("Ann"));
  ui::AlertView::create("Check", "", {}, "OK")->show();
  ASSERT_TRUE(ui::tapShowing("OK"));
  ASSERT_TRUE(ui::typeKeys("e"));
  // "e" was added to "Ann", so this field kept its text through the alert.
  EXPECT_EQ(name->text(), "Anne");
}

// A panel that takes every touch on its body, over the rows it lists (a map callout).
class Callout : public ui::View, public ui::TableViewDataSource {
public:
  explicit Callout(Rect frame) : ui::View(frame) {}
  std::shared_ptr<ui::TableView> table;
  int opened = 0;
  // A hit on the panel or any of its subviews yields the panel itself, so its rows never receive a
  // touch; a miss gives null.
  std::shared_ptr<ui::View> hitTest(ui::Point point) override {
    auto hit = ui::View::hitTest(point);
    return hit ? shared_from_this() : nullptr;
  }
  void touchesBegan(const ui::Touch&) override { ++opened; }
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 2; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                    const ui::IndexPath& path) override {
    auto cell = ui::TableViewCell::create();
    // Row 0 reads "Harbour Lights" and row 1 "Paper Crowns"; each call makes a fresh cell.
    cell->textLabel()->setText(path.row == 0 ? "Harbour Lights" : "Paper Crowns");
    return cell;
  }
};

TEST_F(ReachTest, ATextInAViewThatTakesTheTouchIsTappedAtItsCentre) {
  auto screen = ui::View::create(Rect(0, 0, 320, 480));
  auto window = zarn::test::showOnScreen(screen);
  auto callout = std::make_shared<Callout>(Rect(20, 100, 280, 120));
  callout->table = ui::TableView::create(Rect(0, 0, 280, 120));
  callout->table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(callout));
  callout->addSubview(callout->table);
  screen->addSubview(callout);
  // A text on the screen itself, which nothing acts on, is not offered.
  auto caption = ui::Label::create(Rect(20, 300, 280, 20));
  caption->setText("Trending here");
  screen->addSubview(caption);

  const auto found = ui::touchablesShowing("Paper Crowns");
  ASSERT_EQ(found.size(), 1u);
  // Offered as a text rather than a row because the panel, not the row, takes the touch.
  EXPECT_EQ(found.front().description(), "text \"Paper Crowns\"");
  EXPECT_TRUE(ui::touchablesShowing("Trending here").empty());
  const auto tapped = ui::tapShowing("Paper Crowns");
  ASSERT_TRUE(tapped) << tapped.said;
  // The tap reached the panel once.
  EXPECT_EQ(callout->opened, 1);

  // Under another view, the text is out of a finger's reach.
  screen->addSubview(ui::View::create(Rect(0, 0, 320, 480)));
  // The full-screen view added last lies over the callout, so a touch at the text would reach that
  // view instead.
  EXPECT_TRUE(ui::touchablesShowing("Paper Crowns").empty());
}

class ManyRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  std::vector<int> selected;
  // 60 rows, "Genre 0" to "Genre 59"; at 44-point rows a 480-high table starts with cells for rows
  // 0 to 10 only.
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 60; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText("Genre " + std::to_string(path.row));
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    selected.push_back(path.row);
  }
};

TEST_F(ReachTest, ARowNotMadeYetIsLookedForDownAndUpTheList) {
  auto rows = std::make_shared<ManyRows>();
  auto table = ui::TableView::create(Rect(0, 0, 320, 480));
  table->setDataSource(rows);
  table->setDelegate(rows);
  auto window = zarn::test::showOnScreen(table);

  // Row 41 has no cell yet, so finding it takes a scroll down the list, which the report shows
  // from offset 0 0.
  auto tapped = ui::tapShowing("Genre 41");
  ASSERT_TRUE(tapped) << tapped.said;
  EXPECT_NE(tapped.said.find("scrolled ui::TableView from 0 0 to 0 "), std::string::npos) << tapped.said;
  EXPECT_NE(tapped.said.find("tapped row 0.41 \"Genre 41\""), std::string::npos) << tapped.said;
  // Back up the list for a row scrolled away above.
  tapped = ui::tapShowing("Genre 2");
  ASSERT_TRUE(tapped) << tapped.said;
  // Row 2 lay above the view after the scroll to row 41, so that search had to go back up.
  EXPECT_EQ(rows->selected, (std::vector<int>{41, 2}));
  // A text no row shows ends the search at either end of the list.
  const auto missing = ui::tapShowing("Genre 99");
  // The search reaches both ends of the list without a match; find is used because the report may
  // hold more than the error.
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.said.find("error: nothing that can be touched shows Genre 99"), std::string::npos) << missing.said;
}

TEST_F(ReachTest, AButtonThatActsThroughATapRecognizerIsReached) {
  auto screen = ui::View::create(Rect(0, 0, 320, 480));
  auto window = zarn::test::showOnScreen(screen);
  auto replay = ui::Button::create(Rect(20, 20, 150, 100));
  replay->setTitle("Replay");
  int replays = 0;
  // The button acts only through its tap recognizer, with no target added, and is still reported
  // and tapped as a button.
  replay->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++replays; }));
  screen->addSubview(replay);

  const auto tapped = ui::tapShowing("Replay");

  EXPECT_TRUE(tapped) << tapped.said;
  EXPECT_EQ(tapped.said, "tapped button \"Replay\"");
  EXPECT_EQ(replays, 1);
}

TEST_F(ReachTest, APromptsFieldIsFoundByItsPlaceholderAndAButtonTakenOutIsNotOffered) {
  auto window = zarn::test::showOnScreen();
  // One Cancel and one "Save" button; the plain text style gives the prompt a field at index 0.
  auto prompt = ui::AlertView::create("New playlist", "", {}, "Cancel", {"Save"});
  prompt->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  prompt->textFieldAtIndex(0)->setPlaceholder("Title");
  prompt->show();
  ASSERT_TRUE(ui::tapShowing("Title"));
  EXPECT_TRUE(prompt->textFieldAtIndex(0)->isEditing());
  // Dismissed without animation, so none of the prompt's buttons are left among what the screen
  // offers below.
  prompt->dismissWithClickedButtonIndex(0, false);

  // A sheet with "Close" as its cancel button, no destructive button and one other button whose
  // title is empty.
  auto sheet = ui::ActionSheet::create("", {}, "Close", std::nullopt, {""});
  sheet->showInView(window);
  // Button 0 leaves the view tree while the sheet still holds it.
  sheet->buttonAtIndex(0)->removeFromSuperview();
  std::vector<std::string> offered;
  for (const auto& t : ui::touchablesOnScreen()) offered.push_back(t.description());
  // Only "Close" is offered, as button 1: the removed button keeps its place in the numbering.
  EXPECT_EQ(offered, (std::vector<std::string>{"alert button 1 \"Close\""}));
  EXPECT_FALSE(sheet->offersButtonAtIndex(0));
}

// Keeps its controls on show while touched, as the player's overlay does.
class Overlay : public ui::View {
public:
  using ui::View::View;
  // Counts hit tests made for a real touch and leaves out those made to look at what the screen
  // shows.
  int kept = 0;
  std::shared_ptr<ui::View> hitTest(ui::Point point) override {
    auto hit = ui::View::hitTest(point);
    // hitTestIsForATouch tells a touch's hit test from one made only to list what can be touched.
    if (hit && ui::hitTestIsForATouch()) ++kept;
    return hit;
  }
};

TEST_F(ReachTest, ALookAtTheScreenTouchesNothingAndReadsTheAlphaOnShow) {
  auto overlay = std::make_shared<Overlay>(Rect(0, 0, 320, 480));
  auto window = zarn::test::showOnScreen(overlay);
  auto button = ui::Button::create(Rect(20, 20, 100, 44));
  button->setTitle("Done");
  overlay->addSubview(button);

  EXPECT_FALSE(ui::touchablesOnScreen().empty());
  // Listing what can be touched ran hit tests that were not for a touch.
  EXPECT_EQ(overlay->kept, 0) << "looking is no touch";
  ASSERT_TRUE(ui::tapShowing("Done"));
  // The tap's own hit test counted once.
  EXPECT_EQ(overlay->kept, 1);

  // A fade out that waits a second before it starts: the button still shows at full alpha.
  ui::View::animateWithDuration(0.5, 1.0, ui::AnimationOptionCurveLinear, [&] { button->setAlpha(0); });
  // The fade lasts half a second, linear, after a one-second delay; the view's own alpha reads 0
  // at once, though nothing has faded yet.
  EXPECT_EQ(button->alpha(), 0);
  // describe writes no alpha while the view shows at full alpha.
  EXPECT_EQ(ui::describe(*button).find("alpha="), std::string::npos) << ui::describe(*button);
  env.fastForwardBy(std::chrono::milliseconds(1250));
  // 1250 ms is a quarter second into the half-second fade, halfway from 1 to 0.
  EXPECT_NE(ui::describe(*button).find("alpha=0.5"), std::string::npos) << ui::describe(*button);
  env.fastForwardBy(std::chrono::seconds(1));
  // The trailing space keeps a leftover "alpha=0.5" from matching.
  EXPECT_NE(ui::describe(*button).find("alpha=0 "), std::string::npos) << ui::describe(*button);
}

TEST_F(ReachTest, APopoverOverATurnedScreenIsLaidOutInItsOrientation) {
  auto form = std::make_shared<Form>();
  auto window = zarn::test::showControllerOnScreen(form);
  ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::LandscapeRight));
  auto content = std::make_shared<ui::ViewController>();
  auto share = ui::Button::create(Rect(0, 0, 300, 40));
  share->setTitle("Mail");
  content->view()->addSubview(share);
  auto popover = ui::PopoverController::create(content);
  popover->setPopoverContentSize({300, 120});
  // Pointing down at a button near the right end of the turned interface's bottom edge.
  popover->presentPopoverFromRect(Rect(400, 240, 40, 40), form->view(), ui::PopoverArrowDirectionDown, false);

  // The anchor spans 400 to 440 across and 240 to 280 down in the form's view, inside a turned
  // interface 480 wide and 300 high.
  const Rect frame = popover->popoverFrame();
  EXPECT_EQ(frame.size, (ui::Size{300, 120})) << "wide along the interface's width";
  EXPECT_LE(frame.maxX(), 480);
  EXPECT_EQ(content->view()->bounds().size, (ui::Size{300, 120}));
  // On the screen (portrait-bound) the content stands on its side: 120 wide and 300 high.
  const Rect onScreen = content->view()->convertRectToView(content->view()->bounds(), nullptr);
  // Converting to a null view gives screen coordinates, where the turned content's width and
  // height swap.
  EXPECT_EQ(onScreen.width(), 120);
  EXPECT_EQ(onScreen.height(), 300);
  ASSERT_TRUE(ui::tapShowing("Mail"));
  // Tapping its button leaves the popover on show.
  EXPECT_TRUE(popover->isPopoverVisible());
  popover->dismissPopoverAnimated(false);
}

}  // namespace reach_test
