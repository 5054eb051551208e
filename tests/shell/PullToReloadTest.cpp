/*
 * Checks the pull-to-reload header and the table controller that hosts it. The header keeps one of
 * three status constants, and setStatus drives the label text, the arrow's half-turn and whether
 * the arrow or the activity indicator shows. startReloading and finishReloading set both the
 * scroll view's top inset and the status. The controller creates the header once its view loads,
 * arms a reload while a drag pulls more than 65 points down, and calls pullDownToReloadAction when
 * the finger lifts with the header armed. CountingReloads counts those calls, and InsetOwner is a
 * delegate that asks for a 44-point inset back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Classes/shell/UIPullToReloadHeaderView.h"
#include "Classes/shell/UIPullToReloadTableViewController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Drawing.h"
#include "tests/support/OnScreen.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::UIPullToReloadHeaderView;
using zarn::UIPullToReloadTableViewController;
using zarn::test::matchesSnapshot;

// Short names for the header's status values, compared against status() throughout.
constexpr int kRelease = UIPullToReloadHeaderView::kStatusReleaseToReload;
constexpr int kPull = UIPullToReloadHeaderView::kStatusPullToReload;
constexpr int kLoading = UIPullToReloadHeaderView::kStatusLoading;

// The arrow's transform in the release state, a half-turn that points it the other way.
const ui::AffineTransform kFlipped = ui::AffineTransform::makeRotation(std::numbers::pi);

class InsetOwner : public zarn::UIPullToReloadHeaderViewDelegate {
public:
  // Returns 44 so the result of finishReloading can be told apart from the no-owner case, which
  // gives zero.
  double topInsetAfterReload() override { return 44; }
};

class CountingReloads : public UIPullToReloadTableViewController {
public:
  int reloads = 0;
  // Replaces the base action, which only logs, so tests can count the reloads the controller
  // starts.
  void pullDownToReloadAction() override { ++reloads; }
};

class PullToReloadTest : public zarn::test::EnvironmentTest {
protected:
  // The header sits wholly above the visible area with its bottom edge at y 0, the way a table
  // holds it above its first row.
  std::shared_ptr<UIPullToReloadHeaderView> header = UIPullToReloadHeaderView::create(ui::Rect(0, -400, 320, 400));
  std::shared_ptr<ui::ScrollView> scroll = ui::ScrollView::create(ui::Rect(0, 0, 320, 400));
};

TEST_F(PullToReloadTest, NewHeaderSaysPullDownAndNeverUpdatedWithItsPartsAlongTheBottomEdge) {
  header->layoutIfNeeded();
  EXPECT_TRUE(matchesSnapshot(header, "pull-to-reload-header-new"));
  EXPECT_EQ(header->status(), kPull);
  EXPECT_TRUE(header->arrowImage()->transform().isIdentity());
  EXPECT_FALSE(header->arrowImage()->isHidden());
  EXPECT_FALSE(header->activityView()->isAnimating());
  EXPECT_TRUE(header->activityView()->isHidden());
  EXPECT_EQ(header->lastUpdatedDate(), std::nullopt);
  EXPECT_EQ(header->backgroundColor(), ui::Color::rgb255(30, 30, 32));
  EXPECT_EQ(header->statusLabel()->font(), ui::Font::boldSystemFontOfSize(13));
  EXPECT_EQ(header->lastUpdatedLabel()->font(), ui::Font::systemFontOfSize(12));
  EXPECT_EQ(header->lastUpdatedLabel()->textColor(), ui::Color::rgb255(200, 200, 200));

  // The rule under the labels is drawn on every display pass, one point above the bottom edge.
  header->setNeedsDisplay();
  // Forces one draw pass; the rule has to be the last primitive recorded, so anything drawn after
  // it would fail the check below.
  header->displayIfNeeded();
  const auto& drawn = header->recordedDrawing().primitives();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().kind, ui::DrawingPrimitive::Kind::StrokePath);
  EXPECT_EQ(drawn.back().color, ui::Color::rgb255(50, 50, 50));
}

TEST_F(PullToReloadTest, EachStatusSetsItsTextArrowAndIndicator) {
  struct Case {
    int status;
    std::string text;
    bool flipped;
    bool loading;
  };
  // Each status is reached from two different ones, so every transition must set the arrow and
  // indicator itself rather than rely on the state before it.
  const std::vector<Case> cases = {
      {kRelease, "Release to refresh...", true, false},
      {kLoading, "Loading...", false, true},
      {kRelease, "Release to refresh...", true, false},
      {kPull, "Pull down to refresh...", false, false},
      {kLoading, "Loading...", false, true},
      {kPull, "Pull down to refresh...", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    header->setStatus(c.status, false);
    EXPECT_EQ(header->status(), c.status);
    EXPECT_EQ(header->statusLabel()->text(), c.text);
    EXPECT_EQ(header->arrowImage()->transform(), c.flipped ? kFlipped : ui::AffineTransform::identity());
    EXPECT_EQ(header->arrowImage()->isHidden(), c.loading);
    EXPECT_EQ(header->activityView()->isAnimating(), c.loading);
  }

  // A value outside the three is kept and nothing shown changes.
  header->setStatus(7, true);
  EXPECT_EQ(header->status(), 7);
  EXPECT_EQ(header->statusLabel()->text(), "Pull down to refresh...");
}

TEST_F(PullToReloadTest, TheSameStatusTwiceDoesNotMoveTheArrowEvenWhenAnimated) {
  header->setStatus(kRelease, true);
  // Animated changes run through the shared Animator; within 200 ms the arrow's turn has finished.
  EXPECT_TRUE(ui::Animator::shared().isAnimating(*header->arrowImage()));
  env.fastForwardBy(200ms);
  ASSERT_FALSE(ui::Animator::shared().isAnimating(*header->arrowImage()));

  header->statusLabel()->setText("changed by the test");
  // Repeating the current status returns before touching the label or arrow, so the text set by
  // the test survives and no animation starts.
  header->setStatus(kRelease, true);
  EXPECT_FALSE(ui::Animator::shared().isAnimating(*header->arrowImage()));
  EXPECT_EQ(header->statusLabel()->text(), "changed by the test");
  EXPECT_EQ(header->arrowImage()->transform(), kFlipped);
}

TEST_F(PullToReloadTest, ReloadingHoldsTheTableSixtyPointsDownAndFinishingGivesBackTheOwnersInset) {
  // The 60-point inset holds the table down so the header stays in view while loading.
  header->startReloading(*scroll, true);
  EXPECT_EQ(header->status(), kLoading);
  EXPECT_EQ(scroll->contentInset(), (ui::EdgeInsets{60, 0, 0, 0}));

  // Without an owner the table goes back to no inset at all.
  header->finishReloading(*scroll, true);
  EXPECT_EQ(header->status(), kPull);
  EXPECT_EQ(scroll->contentInset(), ui::EdgeInsets{});
  EXPECT_FALSE(header->arrowImage()->isHidden());

  auto owner = std::make_shared<InsetOwner>();
  header->setDelegate(owner);
  // Without animation, start and finish set the inset at once, so it can be checked straight away.
  header->startReloading(*scroll, false);
  header->finishReloading(*scroll, false);
  EXPECT_EQ(scroll->contentInset(), (ui::EdgeInsets{44, 0, 0, 0}));

  // An owner that has gone away counts as none.
  header->startReloading(*scroll, false);
  // The delegate is held weakly, so dropping the test's only strong reference leaves
  // finishReloading without an owner.
  owner.reset();
  header->finishReloading(*scroll, false);
  EXPECT_EQ(scroll->contentInset(), ui::EdgeInsets{});
}

TEST_F(PullToReloadTest, LastUpdateShowsTheShortDateAndTimeOrNever) {
  const auto date = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + 15h + 7min;
  header->setLastUpdatedDate(date);
  EXPECT_EQ(header->lastUpdatedDate(), date);
  // Short date and short time, with a narrow no-break space before the day period.
  EXPECT_EQ(header->lastUpdatedLabel()->text(), "Last Updated: 3/4/26, 3:07\u202fPM");

  header->setLastUpdatedDate(std::nullopt);
  EXPECT_EQ(header->lastUpdatedDate(), std::nullopt);
  EXPECT_EQ(header->lastUpdatedLabel()->text(), "Last Updated: Never");
}

TEST_F(PullToReloadTest, NoSoundFilesAreSuppliedSoTheHeaderIsSilent) {
  // Each of the three sounds comes out as 0, the same value createSound gives when no file is
  // found.
  EXPECT_EQ(UIPullToReloadHeaderView::createSound("pop"), 0u);
  EXPECT_EQ(header->popSound(), 0u);
  EXPECT_EQ(header->pull1Sound(), 0u);
  EXPECT_EQ(header->pull2Sound(), 0u);
}

class PullToReloadTableTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<CountingReloads> controller = std::make_shared<CountingReloads>();
  std::shared_ptr<ui::Window> window;

  void showWithRefresh() {
    // Refresh must be on before the view is shown so the header is in place; bouncing is forced so
    // a drag can pull past the top even with little content.
    controller->setEnableRefresh(true);
    window = zarn::test::showOnScreen(controller->view());
    controller->tableView()->setAlwaysBounceVertical(true);
  }
  std::shared_ptr<UIPullToReloadHeaderView> header() { return controller->pullToReloadHeaderView(); }
  // A person's drag through the given offsets, then the finger lifts at rest.
  void dragThrough(const std::vector<double>& offsets) {
    auto table = controller->tableView();
    ASSERT_TRUE(table->beginDragging());
    for (double y : offsets) table->dragTo({0, y});
  }
};

TEST_F(PullToReloadTableTest, PullingPastSixtyFivePointsArmsTheReloadAndLettingGoThereStartsIt) {
  struct Case {
    std::string name;
    std::vector<double> offsets;
    int statusWhileDragging;
    bool reloads;
  };
  // Arming needs strictly more than 65 points, but once armed the drag stays armed at 65 or more;
  // dropping to 64.5 after arming disarms it.
  const std::vector<Case> cases = {
      {"just short of the threshold", {-64.5}, kPull, false},
      {"exactly at the threshold from rest", {-65}, kPull, false},
      {"just past the threshold", {-65.5}, kRelease, true},
      {"exactly at the threshold after arming", {-70, -65}, kRelease, true},
      {"back under the threshold after arming", {-70, -64.5}, kPull, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh controller for each row, so no status or reload count carries over.
    controller = std::make_shared<CountingReloads>();
    showWithRefresh();
    dragThrough(c.offsets);
    EXPECT_TRUE(controller->checkForRefresh());
    EXPECT_EQ(header()->status(), c.statusWhileDragging);
    controller->tableView()->endDragging(false);
    EXPECT_FALSE(controller->checkForRefresh());
    EXPECT_EQ(controller->reloads, c.reloads ? 1 : 0);
    EXPECT_EQ(header()->status(), c.reloads ? kLoading : kPull);
    EXPECT_EQ(controller->tableView()->contentInset().top, c.reloads ? 60 : 0);
    env.fastForwardBy(1s);
    // After a reload the table settles at offset -60, matching the 60-point inset; otherwise it
    // springs back to 0.
    EXPECT_EQ(controller->tableView()->contentOffset().y, c.reloads ? -60 : 0);
  }
}

TEST_F(PullToReloadTableTest, DragsWhileLoadingStartNothingUntilTheOwnerFinishes) {
  showWithRefresh();
  // Starts the first reload; the header then stays loading because nothing finishes it.
  dragThrough({-80});
  controller->tableView()->endDragging(false);
  ASSERT_EQ(controller->reloads, 1);

  // A pull past the threshold while loading neither re-arms the header nor changes its label.
  dragThrough({-20, -90});
  EXPECT_FALSE(controller->checkForRefresh());
  EXPECT_EQ(header()->status(), kLoading);
  controller->tableView()->endDragging(false);
  EXPECT_EQ(controller->reloads, 1);
  EXPECT_EQ(header()->statusLabel()->text(), "Loading...");

  header()->finishReloading(*controller->tableView(), true);
  // Finishing returns the status to pull, and waiting out the animation lets the next drag start
  // from rest.
  env.fastForwardBy(1s);
  dragThrough({-80});
  controller->tableView()->endDragging(false);
  EXPECT_EQ(controller->reloads, 2);
}

TEST_F(PullToReloadTableTest, TheHeaderIsMadeOnceTheViewLoadsAndKeptWhileRefreshIsOff) {
  controller->setEnableRefresh(true);
  EXPECT_EQ(header(), nullptr);

  // Reaching the table loads the view, which is when the header is created and added.
  auto table = controller->tableView();  // loads the view
  auto made = header();
  ASSERT_NE(made, nullptr);
  const double h = controller->view()->bounds().height();
  // The header is exactly as tall as the view and sits entirely above the table's content.
  EXPECT_EQ(made->frame(), ui::Rect(0, -h, 320, h));
  EXPECT_EQ(made->superview(), table);
  // No delegate is set, so a finished reload returns the inset to zero.
  EXPECT_TRUE(made->delegate().expired());

  // Switching refresh off only detaches the header; the same object is kept and added back later.
  controller->setEnableRefresh(false);
  EXPECT_EQ(made->superview(), nullptr);
  EXPECT_EQ(header(), made);
  // With refresh off a pull does nothing.
  window = zarn::test::showOnScreen(controller->view());
  table->setAlwaysBounceVertical(true);
  dragThrough({-80});
  table->endDragging(false);
  EXPECT_EQ(controller->reloads, 0);
  EXPECT_EQ(made->status(), kPull);

  controller->setEnableRefresh(true);
  EXPECT_EQ(header(), made);
  EXPECT_EQ(made->superview(), table);
  // Switching on again while on adds nothing twice.
  controller->setEnableRefresh(true);
  const auto& shown = table->subviews();
  // Counts the header among the table's subviews to show that the second switch-on did not add it
  // again.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), made), 1);
}

TEST_F(PullToReloadTableTest, WithoutAnOverrideTheReloadOnlyLogs) {
  auto plain = std::make_shared<UIPullToReloadTableViewController>();
  // The base action only writes a log line.
  plain->pullDownToReloadAction();
  EXPECT_TRUE(env.logs().contains("TODO: Overload this"));
}

}  // namespace
