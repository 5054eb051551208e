// The registration base screen's parts: the inline error, the buttons, the title lines, the
// text-and-link line, the keyboard, and the ways out.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/interface/TextLayoutHelpers.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/LabelButtonHalfRight.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/TitleLine.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMetrics.h"
#include "tests/signin/SignInScreenTest.h"

namespace {

using namespace std::chrono_literals;
using Base = ZarnRegistrationBaseViewController;

// A sign-in screen with two fields, laid out as the forms are.
class TwoFieldScreen : public Base {
public:
  std::shared_ptr<FieldWithSpacing> first;
  std::shared_ptr<FieldWithSpacing> second;
  void viewDidLoad() override {
    Base::viewDidLoad();
    // The two fields sit 250 points apart (y 150 and y 400), so switching the error between them
    // moves the error label a visible distance.
    first = addFormField(ui::Rect(20, 150, 280, 60), "registration_place_holder_email_address");
    second = addFormField(ui::Rect(20, 400, 280, 60), "registration_place_holder_password");
    // A content height of 900 leaves the scroll view room to scroll once the keyboard shortens it.
    scrollView()->setContentSize(ui::Size(320, 900));
  }
};

class RegistrationBaseTest : public zarn::test::SignInScreenTest {
protected:
  // The screen's view loads, and its two fields are set, only when a test pushes or presents it.
  std::shared_ptr<TwoFieldScreen> screen = std::make_shared<TwoFieldScreen>();
  // Counts the completions that have actually run, across every closure that counted() hands out.
  int completions = 0;
  Base::Completion counted() {
    return [this] { ++completions; };
  }
  // Only meaningful once an error has put the view tagged kFirstErrorTitleTag into the scroll
  // view; the tests read its y to follow the title's bounce.
  ui::Float titleY() { return screen->scrollView()->viewWithTag(Base::kFirstErrorTitleTag)->frame().y(); }
  // Both the colour and the width must match, so a pink border 1 point wide counts as neither pink
  // nor grey.
  static bool isPink(const ui::View& view) {
    return view.layer().borderColor == zarn::signin::pink() && view.layer().borderWidth == 2;
  }
  static bool isGrey(const ui::View& view) {
    return view.layer().borderColor == zarn::signin::borderGrey() && view.layer().borderWidth == 1;
  }
};

// Asking again for the error already shown on the same field with the same text does not run the
// in-animation again: the titles jump 20 points up at once and settle back, and the second
// completion never runs.
TEST_F(RegistrationBaseTest, TheSameErrorAgainOnlyBouncesTheTitles) {
  pushFromApp(screen);
  screen->animateInErrorMessagesForField(screen->first, "Wrong", counted());
  // 500 ms is long enough for the first in-animation to finish and call its completion.
  env.fastForwardBy(500ms);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(isPink(*screen->first));
  const ui::Float restingY = titleY();

  screen->animateInErrorMessagesForField(screen->first, "Wrong", counted());
  // No time has passed yet, so this is the bounce's first position: 20 points above rest.
  EXPECT_EQ(titleY(), restingY - 20) << "the bounce starts upwards";
  env.fastForwardBy(2s);
  EXPECT_EQ(titleY(), restingY);
  EXPECT_EQ(completions, 1) << "a repeated error never calls its completion";
  EXPECT_EQ(screen->erroredField(), screen->first);
}

// A request for a different field takes effect exactly 300 ms later; until then the first field
// keeps the error and its pink border.
TEST_F(RegistrationBaseTest, AnotherFieldTakesTheErrorAfterTheBounceStarts) {
  pushFromApp(screen);
  screen->animateInErrorMessagesForField(screen->first, "Wrong", counted());
  env.fastForwardBy(500ms);
  screen->animateInErrorMessagesForField(screen->second, "Too short", counted());
  // 299 ms here and 1 ms below put the check on either side of the 300 ms switch.
  env.fastForwardBy(299ms);
  EXPECT_EQ(screen->erroredField(), screen->first);
  EXPECT_TRUE(isPink(*screen->first));

  env.fastForwardBy(1ms);
  EXPECT_EQ(screen->erroredField(), screen->second);
  EXPECT_EQ(screen->errorMessage(), "Too short");
  EXPECT_TRUE(isGrey(*screen->first));
  EXPECT_TRUE(isPink(*screen->second));
  EXPECT_EQ(screen->fieldErrorLabel()->text(), "Too short");
  EXPECT_EQ(completions, 1);
  // The second completion runs only after its own animation, 800 ms after it was asked for in all.
  env.fastForwardBy(500ms);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(screen->isFieldErrorUIOn());
}

// Clearing the error 100 ms after asking for the second field, so before the 300 ms switch,
// cancels the move for good: the second field never turns pink.
TEST_F(RegistrationBaseTest, AnErrorClearedBeforeItsMoveDoesNotComeBack) {
  pushFromApp(screen);
  // These calls pass no completion, so the counter here sees only the animate-out's.
  screen->animateInErrorMessagesForField(screen->first, "Wrong");
  env.fastForwardBy(500ms);
  screen->animateInErrorMessagesForField(screen->second, "Too short");
  env.fastForwardBy(100ms);
  screen->animateOutErrorMessageWithCompletion(counted());
  env.fastForwardBy(2s);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(screen->inlineErrorState(), Base::InlineErrorState::None);
  EXPECT_FALSE(screen->isErrorMessageAlreadyShown());
  EXPECT_TRUE(isGrey(*screen->second));
}

// An animate-out with nothing on show does nothing, not even its completion; an error asked for
// while the last one fades out waits for the fade and then comes up.
TEST_F(RegistrationBaseTest, TheErrorGoesAwayOnlyWhenShownAndAnErrorAskedMeanwhileFollows) {
  pushFromApp(screen);
  screen->animateOutErrorMessageWithCompletion(counted());
  env.fastForwardBy(1s);
  // A full second later the completion still has not run.
  EXPECT_EQ(completions, 0);

  screen->animateInErrorMessagesForField(screen->first, "Wrong");
  env.fastForwardBy(500ms);
  screen->animateOutErrorMessageWithCompletion(counted());
  env.fastForwardBy(200ms);
  EXPECT_FALSE(screen->isErrorMessageAlreadyShown());
  // During the fade the flag is already down while the field-error layout stays.
  EXPECT_TRUE(screen->isFieldErrorUIOn()) << "the controls keep their places while the error settles";
  screen->animateInErrorMessagesForField(screen->second, "Again");
  env.fastForwardBy(200ms);
  // 400 ms after the animate-out began, its completion has run and the first field is grey again.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(isGrey(*screen->first));
  // The error asked for while the last one went comes up afresh.
  EXPECT_TRUE(screen->isErrorMessageAlreadyShown());
  EXPECT_EQ(screen->erroredField(), screen->second);
  env.fastForwardBy(500ms);
  EXPECT_TRUE(isPink(*screen->second));
  // The error label's bottom edge touches the second field's top, with no gap.
  EXPECT_EQ(screen->fieldErrorLabel()->frame().maxY(), screen->second->frame().y());
}

// Traced through the cases, the title fits at a size when its width at that size is at most the
// view's width minus 55. The size starts at 15, even where 16 would fit, and shrinks one point at
// a time down to a floor of 8.
TEST_F(RegistrationBaseTest, TheFacebookTitleShrinksToFitButNotBelowEightPoints) {
  pushFromApp(screen);
  const std::string title = ns::uppercased(ns::localizedString("registration_connect_with_facebook"));
  const auto sizeFor = [&](ui::Float viewWidth) {
    screen->view()->setFrame(ui::Rect(0, 0, viewWidth, 460));
    screen->drawFacebookLoginButtonAtY(10);
    return screen->facebookButton()->titleLabel()->font().pointSize();
  };
  const ui::Float at16 = ui::textWidth(title, zarn::signin::heavyFont(16));
  const ui::Float at12 = ui::textWidth(title, zarn::signin::heavyFont(12));
  // The 16- and 12-point widths must differ, or the cases below would not test different sizes.
  ASSERT_LT(at12, at16);
  EXPECT_EQ(sizeFor(at16 + 55), 15);
  EXPECT_EQ(sizeFor(at12 + 55), 12);
  // One point less room than the 12-point title needs drops it to 11.
  EXPECT_EQ(sizeFor(at12 + 54), 11);
  // A 56-point view leaves 1 point of room, which no size fits, so the floor of 8 applies.
  EXPECT_EQ(sizeFor(56), 8);
  EXPECT_EQ(screen->facebookButton()->frame().y(), 10);
}

// Each gap between lines is drawn 10 points tighter, so a three-line title is 20 points shorter
// than the text's natural height. The loose frame adds 20 instead. Text is uppercased and wrapped
// to the width minus 40, with the label at x 20.
TEST_F(RegistrationBaseTest, TitleLinesAreShorterByTheCloserLinesAndDrawThemCloser) {
  pushFromApp(screen);
  const std::string text = "Oops oops oops";
  const ui::Float width = 180;
  const auto font = zarn::signin::heavyFont(30);
  // The natural size is measured at the same wrap width that addTitleLine uses: 180 - 40 = 140.
  const auto natural = ui::sizeWithFont(ns::uppercased(text), font, ui::Size(width - 40, 200));
  auto tight = zarn::signin::addTitleLine(*screen->scrollView(), text, zarn::signin::TitleColour::First, width, 30);
  const auto lines = zarn::breakIntoLinesWithMaxWidth(ns::uppercased(text), width - 40, font);
  // Three lines means two tightened gaps: 2 × 10 = 20 points.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(tight->frame(), ui::Rect(20, 30, natural.width, natural.height - 20));
  EXPECT_EQ(tight->text(), "OOPS OOPS OOPS");
  // The title line starts out transparent.
  EXPECT_EQ(tight->alpha(), 0);
  auto loose = zarn::signin::addTitleLine(*screen->scrollView(), text, zarn::signin::TitleColour::Second, width, 30,
                                          zarn::signin::TitleFrame::Loose);
  EXPECT_EQ(loose->frame().height(), natural.height + 20);
  EXPECT_EQ(loose->textColor(), zarn::signin::cyan());

  tight->displayIfNeeded();
  const auto drawn = tight->recordedDrawing().primitivesOfKind(ui::DrawingPrimitive::Kind::Text);
  ASSERT_EQ(drawn.size(), 3u);
  const ui::Float lineHeight = ui::sizeWithFont(lines[0], font).height;
  // Consecutive lines are one line's height minus 10 apart.
  EXPECT_EQ(drawn[1].rect.y() - drawn[0].rect.y(), lineHeight - 10);
  EXPECT_EQ(drawn[0].text + drawn[1].text + drawn[2].text, "OOPS OOPS OOPS");
  EXPECT_EQ(drawn[0].rect.y(), 0) << "lines start at the label's top";

  auto single = zarn::signin::addTitleLine(*screen->scrollView(), "Oops", zarn::signin::TitleColour::First, 320, 30);
  // A single line has no gap to tighten, so its height is exactly one line's.
  EXPECT_EQ(single->frame().height(), ui::sizeWithFont("OOPS", font).height);
}

// The line is maxWidth wide and as tall as the text plus 40, capped at maxHeight. The label sits
// at x 0, centred vertically. The link's tap area starts 20 points before the point just past the
// text.
TEST_F(RegistrationBaseTest, ATextAndLinkLinePutsTheLinkRightAfterTheText) {
  auto line = LabelButtonHalfRight::create(ui::Rect(20, 100, 0, 0));
  line->setMaxWidth(280);
  line->setMaxHeight(80);
  line->setLabelText("DON'T HAVE AN ACCOUNT?");
  line->setButtonText("SIGN UP");
  line->setFont(zarn::signin::heavyFont(12));
  const ui::Size text = ui::sizeWithFont("DON'T HAVE AN ACCOUNT?", zarn::signin::heavyFont(12), ui::Size(280, 80));
  // With a 12-point text, text.height + 40 may exceed the cap of 80; std::min gives the expected
  // height either way.
  EXPECT_EQ(line->frame(), ui::Rect(20, 100, 280, std::min<ui::Float>(text.height + 40, 80)));
  EXPECT_EQ(line->label()->frame().x(), 0);
  EXPECT_EQ(line->label()->center().y, line->frame().height() / 2);
  // The link's touch area reaches 20 points past the line's end, the margin beside it: no further.
  EXPECT_EQ(line->button()->frame(), ui::Rect(text.width + 1 - 20, 0, 280 - text.width - 1 + 40, text.height + 40));
  // The button spans (text.width + 1 - 20) to (text.width + 1 - 20) + (280 - text.width - 1 + 40)
  // = 300. Adding the line's x of 20 gives 320.
  EXPECT_EQ(line->frame().x() + line->button()->frame().maxX(), 320);

  int taps = 0;
  line->setOnButtonTapped([&](ui::Button& sender) {
    EXPECT_EQ(&sender, line->button().get());
    ++taps;
  });
  line->button()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(taps, 1);
}

// Editing the second field, at y 400, shortens the scroll view by kKeyboardHeight and scrolls
// until the field is on show. Ending the edit restores the full frame and an offset of 0.
TEST_F(RegistrationBaseTest, TheKeyboardShortensTheFormAndShowsTheFieldBeingEdited) {
  pushFromApp(screen);
  const ui::Rect full = screen->view()->bounds();
  ASSERT_TRUE(screen->second->becomeFirstResponder());
  finishAnimations();
  EXPECT_EQ(screen->scrollView()->frame().height(), full.height() - Base::kKeyboardHeight);
  // The visible part in content coordinates is the scroll offset plus the bounds' size.
  const ui::Rect visible(screen->scrollView()->contentOffset(), screen->scrollView()->bounds().size);
  EXPECT_TRUE(visible.contains(screen->second->frame().origin));
  EXPECT_GT(screen->scrollView()->contentOffset().y, 0);

  screen->second->resignFirstResponder();
  finishAnimations();
  EXPECT_EQ(screen->scrollView()->frame(), ui::Rect(0, 0, full.width(), full.height()));
  EXPECT_EQ(screen->scrollView()->contentOffset().y, 0);
}

// From the first screen of a presented flow, "maybe later" dismisses the presentation. On a screen
// pushed onto an application stack, it pops back to that stack's root and hides the TV bar.
TEST_F(RegistrationBaseTest, MaybeLaterClosesAPresentedFlowFromItsFirstScreenAndPopsADeeperOne) {
  auto nav = presentFlow(screen);
  screen->drawMaybeButtonAtY(500);
  screen->onMaybeButtonTapped();
  finishAnimations();
  EXPECT_FALSE(home->presentedViewController());

  // A new home gives pushFromApp a fresh stack, clear of the flow the old home presented.
  home = std::make_shared<ui::ViewController>();
  auto deeper = std::make_shared<TwoFieldScreen>();
  nav = pushFromApp(deeper);
  deeper->onMaybeButtonTapped();
  finishAnimations();
  EXPECT_EQ(nav->topViewController(), home);
  // hidden counts every hideZarnTVBar call so far, so this checks at least one hiding.
  EXPECT_GE(host->container->hidden, 1);
}

}  // namespace
