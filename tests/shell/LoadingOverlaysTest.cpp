#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/shell/LoadingView.h"
#include "Classes/shell/RefreshDataView.h"
#include "Classes/shell/ZMSpinnerV3.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ViewController.h"
#include "tests/support/OnScreen.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::ZMSpinnerV3;
using zarn::test::matchesSnapshot;

class LoadingOverlaysTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ui::View> screen = ui::View::create(ui::Rect(0, 0, 320, 480));
  std::shared_ptr<ZMSpinnerV3> spinner = ZMSpinnerV3::create(screen->bounds());
  LoadingOverlaysTest() { screen->addSubview(spinner); }
};

TEST_F(LoadingOverlaysTest, ShortMessageSitsBesideTheSpinnerAndALongOneBelowIt) {
  auto image = spinner->spinner();
  EXPECT_EQ(image->animationImages().size(), 16u);
  EXPECT_EQ(image->animationImages().front()->name(), "spinner_01.png");
  EXPECT_EQ(image->animationImages().back()->name(), "spinner_16.png");
  EXPECT_EQ(image->animationDuration(), 1.6);

  // Spinner and message centred together as a row, 10 points apart...
  spinner->setMessage(std::string("Loading"));
  spinner->layoutIfNeeded();
  EXPECT_TRUE(matchesSnapshot(screen, "spinner-short-message"));
  // ... or, when the row would come within 50 points of the screen's width, as a column.
  spinner->setMessage(std::string("Hang on while we bring your playlists over from the service"));
  spinner->layoutIfNeeded();
  EXPECT_TRUE(matchesSnapshot(screen, "spinner-long-message"));

  // Without a message the label has no size and the spinner sits 5 points left of the centre.
  spinner->setMessage(std::nullopt);
  spinner->layoutIfNeeded();
  EXPECT_EQ(spinner->messageLabel()->frame().size, ui::Size{});
  EXPECT_EQ(image->center(), (ui::Point{155, 240}));
}

TEST_F(LoadingOverlaysTest, FadesInAndOutAndLeavesOnlyWhenAsked) {
  EXPECT_EQ(spinner->alpha(), 0);
  EXPECT_EQ(spinner->backgroundColor(), ui::Color::white(0, 0.8));
  spinner->stopSpinning();  // never started: fades to 0 and stays
  env.fastForwardBy(300ms);
  EXPECT_EQ(spinner->superview(), screen);

  spinner->startSpinning();
  EXPECT_EQ(spinner->alpha(), 1);
  EXPECT_TRUE(spinner->spinner()->isAnimating());
  ASSERT_EQ(ui::runningAnimations().size(), 1u);
  EXPECT_EQ(ui::runningAnimations()[0].duration, 0.3);
  spinner->stopSpinning();
  EXPECT_FALSE(spinner->spinner()->isAnimating());
  EXPECT_EQ(spinner->alpha(), 0);
  env.fastForwardBy(300ms);
  EXPECT_EQ(spinner->superview(), screen);

  // With dismissWhenStopped it leaves after the fade, also when the fade is cut short.
  spinner->setDismissWhenStopped(true);
  spinner->startSpinning();
  spinner->stopSpinning();
  spinner->fadeIn(true);  // interrupts the fade-out
  env.runUntilIdle();
  EXPECT_EQ(spinner->superview(), nullptr);

  screen->addSubview(spinner);
  spinner->fadeOut(false);
  EXPECT_EQ(spinner->alpha(), 0);
  EXPECT_EQ(spinner->superview(), nullptr);
}

TEST_F(LoadingOverlaysTest, LoadingBadgeAndRefreshPanel) {
  auto badge = zarn::LoadingView::create(ui::Rect(97, 218, 126, 44));
  EXPECT_EQ(badge->layer().cornerRadius, 8);
  EXPECT_TRUE(matchesSnapshot(badge, "loading-badge"));

  struct Screen : ui::ViewController, zarn::RefreshDataViewDelegate {
    int refreshes = 0;
    void refreshData() override { ++refreshes; }
  };
  auto screen = std::make_shared<Screen>();
  auto owner = screen->view();
  auto panel = zarn::RefreshDataView::create(ui::Rect(0, 0, 320, 200));
  auto button = panel->refreshButton();
  EXPECT_TRUE(matchesSnapshot(panel, "refresh-panel"));  // the button centred, as large as its picture
  auto window = zarn::test::showOnScreen(panel);
  EXPECT_TRUE(button->tap());  // nobody up the chain answers: nothing happens
  auto holder = ui::View::create(owner->bounds());
  owner->addSubview(holder);
  holder->addSubview(panel);
  window->addSubview(owner);
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(screen->refreshes, 1);
}

}  // namespace
