/*
 * Checks, through taps and typing as a person would do them, that buttons, images, text fields,
 * switches, spinners and page controls behave as the device's own do. Each test builds its
 * controls, puts them in a window with showOnScreen where a finger must reach them, and asserts
 * what shows and which actions or delegate calls follow. A tap before a control is on show is
 * expected to fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;

class ControlsTest : public zarn::test::EnvironmentTest {};

TEST_F(ControlsTest, ButtonStateValuesFallBackToNormalAndATapSendsItsActions) {
  auto button = ui::Button::create(Rect(0, 0, 100, 40));
  button->setTitle("Play");
  button->setTitle("Playing", ui::ControlStateSelected);
  button->setImage(ui::Image::imageNamed("arrow_right.png"));
  // No title is set for the highlighted state, so it falls back to the normal state's "Play".
  EXPECT_EQ(button->titleForState(ui::ControlStateHighlighted), "Play");
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "Playing");
  EXPECT_EQ(button->titleLabel()->text(), "Playing");

  // Image 8 x 12 and title side by side, centred as a group: "Playing" in bold 15 =
  // (667+250+556+556+250+556+556) * 1.1 * 15 / 1000 = 55.836 -> 56; group 64 wide from x 18.
  button->layoutIfNeeded();
  EXPECT_EQ(button->imageView()->frame(), Rect(18, 14, 8, 12));
  // Both pieces are centred vertically in the 40-point height: the image at (40 - 12) / 2 = 14,
  // the title at (40 - 18) / 2 = 11, and the title starts at 18 + 8 = 26, right after the image.
  EXPECT_EQ(button->titleLabel()->frame(), Rect(26, 11, 56, 18));

  std::vector<std::string> events;
  button->addTarget(
      this, [&](ui::Control&) { events.push_back("down"); }, ui::ControlEventTouchDown);
  button->addTarget(
      this, [&](ui::Control&) { events.push_back("up inside"); }, ui::ControlEventTouchUpInside);
  EXPECT_FALSE(button->tap());  // in no window: no finger can reach it
  auto window = zarn::test::showOnScreen(button);
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
  // While the application ignores interaction events, a tap is refused even on a button in a
  // window.
  ui::Application::sharedApplication().beginIgnoringInteractionEvents();
  EXPECT_FALSE(button->tap());
  ui::Application::sharedApplication().endIgnoringInteractionEvents();
  button->setEnabled(false);
  EXPECT_FALSE(button->tap());
  button->setEnabled(true);
  // A hidden button refuses taps just as a disabled one does; it stays hidden for the rest of the
  // test.
  button->setHidden(true);
  EXPECT_FALSE(button->tap());
  button->removeTarget(this, ui::ControlEventTouchDown);
  // Sending the actions directly bypasses the hidden check, and with the touch-down target removed
  // only "up inside" is added.
  button->sendActionsForControlEvents(ui::ControlEventAllTouchEvents);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside", "up inside"}));
}

// Refuses any replacement containing a digit while refuseDigits is set; on return it counts the
// press and resigns the field, which drops the keyboard.
class FieldDelegate : public ui::TextFieldDelegate {
public:
  bool refuseDigits = false;
  int returns = 0;
  bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& replacement) override {
    return !(refuseDigits && replacement.find_first_of("0123456789") != std::string::npos);
  }
  bool textFieldShouldReturn(ui::TextField& field) override {
    ++returns;
    field.resignFirstResponder();
    return true;
  }
};

TEST_F(ControlsTest, AnImageOfTheBundleOrNothing) {
  struct Case {
    const char* name;
    bool found;
    ui::Size size;
  };
  // An image is found with or without its extension; a missing name or an empty one gives no
  // image, whose size comes out as an empty Size.
  for (const Case& c : {Case{"arrow_right.png", true, {8, 12}}, Case{"arrow_right", true, {8, 12}},
                        Case{"no_such_artwork.png", false, {}}, Case{"", false, {}}}) {
    SCOPED_TRACE(c.name);
    auto image = ui::Image::imageNamed(c.name);
    EXPECT_EQ(image != nullptr, c.found);
    EXPECT_EQ(ui::sizeOf(image), c.size);
  }
  // A cell shows its image view only when there is an image: the text keeps the left edge.
  auto cell = ui::TableViewCell::create();
  // A missing artwork name sets no image, so the cell takes its image view out on layout.
  cell->imageView()->setImage(ui::Image::imageNamed("no_such_artwork.png"));
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->imageView()->superview(), nullptr);
  EXPECT_EQ(cell->textLabel()->frame().x(), 10);
}

TEST_F(ControlsTest, TextFieldTypingAsksTheDelegateAndTheKeyboardFollowsTheFirstResponder) {
  auto delegate = std::make_shared<FieldDelegate>();
  auto field = ui::TextField::create(Rect(0, 0, 200, 30));
  auto other = ui::TextField::create(Rect(0, 40, 200, 30));
  field->setDelegate(delegate);
  field->setSecureTextEntry(true);
  int keyboardShows = 0;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(ui::UIKeyboardWillShowNotification,
                                                                   [&](const ns::Notification&) { ++keyboardShows; });
  EXPECT_FALSE(field->typeText("x"));  // not editing yet
  auto window = zarn::test::showOnScreen(field);
  window->addSubview(other);
  EXPECT_TRUE(field->tap());
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(field->typeText("ab"));
  delegate->refuseDigits = true;
  // The digit is refused, leaving "ab"; deleting one character then leaves "a", shown as a single
  // bullet because entry is secure.
  EXPECT_FALSE(field->typeText("1"));
  EXPECT_TRUE(field->deleteBackward());
  EXPECT_EQ(field->text(), "a");
  EXPECT_EQ(field->displayedText(), "\u2022");
  // Moving to another field keeps the keyboard up.
  EXPECT_TRUE(other->becomeFirstResponder());
  EXPECT_FALSE(field->isEditing());
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  // Only one will-show notification arrives, because moving between fields never hides the
  // keyboard.
  EXPECT_EQ(keyboardShows, 1);
  EXPECT_TRUE(field->becomeFirstResponder());
  field->pressReturn();
  EXPECT_EQ(delegate->returns, 1);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST_F(ControlsTest, SwitchAndSpinnerAndPageControlKeepWhatAPersonSees) {
  auto toggle = ui::Switch::create();
  int changes = 0;
  toggle->addTarget(
      nullptr, [&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
  bool onWhenLifted = true;
  toggle->addTarget(
      nullptr, [&](ui::Control& sender) { onWhenLifted = static_cast<ui::Switch&>(sender).isOn(); },
      ui::ControlEventTouchUpInside);
  // Setting the value in code sends no value-changed action, so the count stays 0.
  toggle->setOn(true);
  EXPECT_EQ(changes, 0);
  auto window = zarn::test::showOnScreen(toggle);
  EXPECT_TRUE(toggle->tap());
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(onWhenLifted);  // the finger lifts after the value changed
  EXPECT_EQ(toggle->frame().size, (ui::Size{79, 27}));

  auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::WhiteLarge);
  EXPECT_EQ(spinner->frame(), Rect(0, 0, 37, 37));
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_FALSE(spinner->isHidden());
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());

  auto pages = ui::PageControl::create(Rect(0, 100, 48, 36));
  window->addSubview(pages);
  pages->setNumberOfPages(3);
  // Asking for page 5 of 3 settles on the last page, index 2, which is why tapping forward then
  // fails.
  pages->setCurrentPage(5);
  EXPECT_EQ(pages->currentPage(), 2);
  EXPECT_FALSE(pages->tapForward());
  EXPECT_TRUE(pages->tapBackward());
  EXPECT_EQ(pages->currentPage(), 1);
}

}  // namespace
