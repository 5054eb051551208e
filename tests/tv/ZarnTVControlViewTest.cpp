/*
 * Tests ZarnTVControlView, the overlay drawn over the TV picture. It covers the timed fades of
 * header, bottom bar and corner button, taps on the picture that toggle them, the switch between
 * small player and full screen, the metadata banner, the schedule strip, and the button reports a
 * RecordingDelegate collects. The fixture puts a 320 by 180 container on screen with a fresh
 * overlay and counts the header's show and hide blocks. Time runs only through env.fastForwardBy,
 * so each wait is an exact offset from when a hide was armed. makeOverlay can be rerun after
 * removing the container, giving a case fresh state or a new device profile.
 */
#include "Classes/tv/ZarnTVControlView.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/output/AirPlayDetector.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVScheduleHeader.h"
#include "platform/media/VolumeView.h"
#include "platform/media/WirelessRoutes.h"
#include "platform/system/DeviceProfile.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using Orientation = ui::InterfaceOrientation;

// Every report, in order, as one word each.
class RecordingDelegate : public ZarnTVControlViewDelegate {
public:
  // Keeps the sender so a test can check the share report came from the share button itself.
  void onShareButtonTapped(ui::Button& sender) override {
    reports.push_back("share");
    shareSender = &sender;
  }
  void onFullScreenButtonTapped() override { reports.push_back("full screen"); }
  void onWatchLaterButtonTapped() override { reports.push_back("watch later"); }
  void onExitButtonTapped() override { reports.push_back("exit"); }
  void onPauseButtonTapped() override { reports.push_back("pause"); }
  void onPlayButtonTapped() override { reports.push_back("play"); }
  std::vector<std::string> reports;
  ui::Button* shareSender = nullptr;
};

// The artist is fixed; title and director may be absent to test the banner's empty cases.
std::shared_ptr<Video> video(std::optional<std::string> title, std::optional<std::string> director = std::nullopt) {
  auto v = std::make_shared<Video>();
  v->setArtist("The Band");
  v->setTitle(std::move(title));
  v->setDirector(std::move(director));
  return v;
}

class ZarnTVControlViewTest : public zarn::test::ScreenTest {
public:  // the cases of a table reach the fixture
  // The small player's container (16:9 across a 320 point phone) on screen, with a fresh overlay in it.
  void makeOverlay() {
    container = ui::View::create(ui::Rect(0, 0, 320, 180));
    window = zarn::test::showOnScreen(container);
    // The overlay covers the whole container, so its points match the container's.
    overlay = ZarnTVControlView::create(container->bounds());
    overlay->setDelegate(delegate);
    // The counters let tests check exactly when the header is shown or hidden.
    overlay->setHeaderWillShowBlock([this] { ++shows; });
    overlay->setHeaderWillHideBlock([this] { ++hides; });
    container->addSubview(overlay);
    layOut();
  }

  void SetUp() override { makeOverlay(); }

  void layOut() {
    // Forces a layout pass now, so frame and visibility checks see the current routes and mode.
    overlay->setNeedsLayout();
    overlay->layoutIfNeeded();
  }

  // Fast-forwarding also advances animations, which is how presentation alpha can be seen halfway
  // through a fade.
  void wait(ns::Duration d) { env.fastForwardBy(d); }

  void tapAt(const std::shared_ptr<ui::View>& view, ui::Point point) {
    // Goes through a screen point, so the touch is hit-tested from the window as a real one would
    // be.
    ui::tapAtScreenPoint(ui::screenPointOf(*view, point));
  }
  // A point in the upper middle of the picture, above the bottom band the band cases tap at y 165.
  void tapPicture() { tapAt(overlay, {160, 70}); }
  void tapButton(int tag) {
    auto button = overlay->headerButton(tag);
    ASSERT_TRUE(button);
    tapAt(button, button->bounds().center());
  }

  static bool controlsHidden(const ZarnTVControlView& o) {
    // Hidden means all three controls are at alpha 0, not just the header.
    return o.header()->alpha() == 0 && o.bottomBar()->alpha() == 0 && o.fullScreenButton()->alpha() == 0;
  }

  static std::string scheduleIcon(const ZarnTVControlView& o) {
    // Finds the icon by its tag inside the schedule button; no icon or no image reads as an empty
    // name.
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(
        o.headerButton(ZarnTVControlView::kScheduleButtonTag)->viewWithTag(zarn::kStyledButtonIconTag));
    return icon && icon->image() ? icon->image()->name() : "";
  }

  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<ui::View> container;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ZarnTVControlView> overlay;
  int shows = 0;
  int hides = 0;
};

// The corner button fades in over one second: alpha 0 at once, between 0 and 1 at 500 ms, 1 at 1
// s. The hide comes exactly ten seconds after creation; at 9.9 s it has not fired, at 10 s it has.
TEST_F(ZarnTVControlViewTest, AfterCreationTheCornerButtonFadesInAndEverythingFadesTenSecondsLater) {
  EXPECT_TRUE(overlay->header()->isHidden());
  EXPECT_FALSE(overlay->enableControlHeader());
  EXPECT_FALSE(overlay->isFullScreen());
  EXPECT_NEAR(overlay->fullScreenButton()->presentation().alpha, 0, 1e-9);
  wait(500ms);
  const double halfway = overlay->fullScreenButton()->presentation().alpha;
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1);
  wait(500ms);
  EXPECT_DOUBLE_EQ(overlay->fullScreenButton()->presentation().alpha, 1);

  wait(8900ms);
  EXPECT_EQ(hides, 0);
  wait(100ms);
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(controlsHidden(*overlay));
  EXPECT_FALSE(overlay->isHideHeaderPending());
}

// A tap on the hidden picture reveals the controls for six seconds. A second tap three seconds
// later hides them at once, and the first tap's pending hide must not fire later.
TEST_F(ZarnTVControlViewTest, ATapOnTheHiddenPictureRevealsForSixSecondsAndASecondTapHidesAtOnce) {
  wait(10s);
  ASSERT_TRUE(controlsHidden(*overlay));

  tapPicture();
  EXPECT_EQ(shows, 1);
  EXPECT_DOUBLE_EQ(overlay->fullScreenButton()->alpha(), 1);
  wait(5900ms);
  EXPECT_EQ(hides, 1);
  wait(100ms);
  EXPECT_EQ(hides, 2);
  EXPECT_TRUE(controlsHidden(*overlay));

  tapPicture();
  wait(3s);
  tapPicture();
  EXPECT_EQ(hides, 3);
  EXPECT_TRUE(controlsHidden(*overlay));
  wait(20s);
  EXPECT_EQ(hides, 3) << "the hide the first tap armed was cancelled";
  EXPECT_EQ(shows, 2);
}

// The mode switch arms a hide for t = 6 s. The schedule tap at t = 4 s re-arms it for t = 10 s, so
// nothing hides at t = 9 s and one hide at t = 10 s closes the strip too.
TEST_F(ZarnTVControlViewTest, ALaterArmingReplacesThePendingHideInsteadOfAddingOne) {
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);  // hides 6 s from now
  wait(4s);
  tapButton(ZarnTVControlView::kScheduleButtonTag);  // opens the strip: hides 6 s from now
  wait(5s);
  EXPECT_EQ(hides, 0) << "the mode switch's hide must not cut the newer reveal short";
  EXPECT_TRUE(overlay->isScheduleBarShowing());
  wait(1s);
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(controlsHidden(*overlay));
  EXPECT_FALSE(overlay->isScheduleBarShowing());
}

TEST_F(ZarnTVControlViewTest, TapsOnControlsTheirPlacesOrTheBottomBandAreNoTapOnThePicture) {
  // Each row rebuilds the overlay in a given mode, waits out the corner button's fade-in, then
  // checks whether one tap changed the show or hide counts.
  struct Case {
    const char* name;
    Orientation mode;
    std::function<void(ZarnTVControlViewTest&)> tap;
    bool toggles;
  };
  auto headerButton = [](int tag) { return [tag](ZarnTVControlViewTest& t) { t.tapButton(tag); }; };
  const std::vector<Case> cases{
      {"the picture, small player", Orientation::Portrait, [](auto& t) { t.tapPicture(); }, true},
      {"the picture, full screen", Orientation::LandscapeLeft, [](auto& t) { t.tapPicture(); }, true},
      {"hidden schedule button", Orientation::Portrait, headerButton(ZarnTVControlView::kScheduleButtonTag), false},
      {"hidden watch-later button", Orientation::Portrait, headerButton(ZarnTVControlView::kWatchLaterButtonTag),
       false},
      {"hidden share button", Orientation::Portrait, headerButton(ZarnTVControlView::kShareButtonTag), false},
      {"hidden exit button", Orientation::Portrait, headerButton(ZarnTVControlView::kExitButtonTag), false},
      {"shown share button", Orientation::LandscapeLeft, headerButton(ZarnTVControlView::kShareButtonTag), false},
      {"corner button", Orientation::Portrait,
       [](auto& t) { t.tapAt(t.overlay->fullScreenButton(), t.overlay->fullScreenButton()->bounds().center()); },
       false},
      {"transparent bottom band", Orientation::Portrait,
       [](auto& t) {
         // y 165 lies 15 points above the bottom of the 180 point container.
         t.tapAt(t.overlay, {160, 165});
       },
       false},
      {"bottom bar between its buttons", Orientation::LandscapeLeft,
       [](auto& t) {
         t.tapAt(t.overlay, {160, 165});
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    container->removeFromSuperview();
    makeOverlay();
    overlay->willAnimateToOrientation(c.mode);
    wait(1s);
    const int before = shows + hides;
    c.tap(*this);
    EXPECT_EQ(shows + hides > before, c.toggles);
  }
}

// Full screen shows header and bottom bar and hides the corner button. Back in portrait the bars
// hide with one hide report, the corner button returns, and a banner with a title stays up.
TEST_F(ZarnTVControlViewTest, LandscapeShowsTheBarsAndPortraitLeavesTheCornerButtonAndANonEmptyBanner) {
  overlay->updateAndShowMetadataBanner(video("Song"));
  overlay->willAnimateToOrientation(Orientation::LandscapeRight);
  EXPECT_TRUE(overlay->isFullScreen());
  EXPECT_TRUE(overlay->enableControlHeader());
  EXPECT_FALSE(overlay->header()->isHidden());
  EXPECT_DOUBLE_EQ(overlay->header()->alpha(), 1);
  EXPECT_DOUBLE_EQ(overlay->bottomBar()->alpha(), 1);
  EXPECT_DOUBLE_EQ(overlay->fullScreenButton()->alpha(), 0);
  EXPECT_FALSE(overlay->isBannerHidePending()) << "the mode switch cancels the banner's hide";

  overlay->willAnimateToOrientation(Orientation::Portrait);
  EXPECT_FALSE(overlay->isFullScreen());
  EXPECT_FALSE(overlay->enableControlHeader());
  EXPECT_DOUBLE_EQ(overlay->header()->alpha(), 0);
  EXPECT_DOUBLE_EQ(overlay->bottomBar()->alpha(), 0);
  EXPECT_DOUBLE_EQ(overlay->fullScreenButton()->alpha(), 1);
  EXPECT_DOUBLE_EQ(overlay->metaDataBanner()->alpha(), 1);
  EXPECT_EQ(hides, 1);
  // The small player's banner: 240 x 100 at most, 5 points from the bottom-left corner.
  const ui::Rect banner = overlay->metaDataBanner()->frame();
  EXPECT_DOUBLE_EQ(banner.minX(), 5);
  // maxY of 175 is the container's 180 less the 5 point margin.
  EXPECT_DOUBLE_EQ(banner.maxY(), 180 - 5);
}

TEST_F(ZarnTVControlViewTest, WhilePlayingOnTheTelevisionTheRouteHolderHidesAndTheBannerKeepsItsPlace) {
  // Routes are available only once monitoring runs and the platform reports them, so the holder
  // starts showing after the next layout.
  AirPlayDetector::defaultDetector().startMonitoring(window);
  media::WirelessRoutes::setAvailable(true);
  layOut();
  EXPECT_FALSE(overlay->airplayButtonPlaceHolderView()->isHidden());

  overlay->updateAndShowMetadataBanner(video("Song"));
  ui::Screen::connectExternalScreen({1280, 720});
  ZARNTVOutManager::defaultManager().startTVOut();
  ASSERT_TRUE(ZARNTVOutManager::defaultManager().tvoutStarted());
  layOut();
  EXPECT_TRUE(overlay->airplayButtonPlaceHolderView()->isHidden());

  // While on the television the banner must not move when the mode changes.
  const ui::Rect before = overlay->metaDataBanner()->frame();
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  EXPECT_EQ(overlay->metaDataBanner()->frame(), before);
}

TEST_F(ZarnTVControlViewTest, TheMiniScreenButtonSitsFlushRightOrLeftOfTheRouteHolder) {
  // With no route holder the mini-screen button ends at the bar's right edge; with the 40 point
  // holder it ends 40 points short.
  const double barWidth = overlay->bottomBar()->bounds().width();
  EXPECT_TRUE(overlay->airplayButtonPlaceHolderView()->isHidden());
  EXPECT_DOUBLE_EQ(overlay->miniScreenButton()->frame().maxX(), barWidth);

  AirPlayDetector::defaultDetector().startMonitoring(window);
  media::WirelessRoutes::setAvailable(true);
  layOut();
  EXPECT_FALSE(overlay->airplayButtonPlaceHolderView()->isHidden());
  EXPECT_DOUBLE_EQ(overlay->airplayButtonPlaceHolderView()->frame().width(), 40);
  EXPECT_DOUBLE_EQ(overlay->miniScreenButton()->frame().maxX(), barWidth - 40);
}

// The schedule button is gray while the strip is closed and white while open, with the matching
// icon. Layout must not reset it.
TEST_F(ZarnTVControlViewTest, TheScheduleButtonOpensAndClosesTheStripAndLightsItself) {
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  auto schedule = overlay->headerButton(ZarnTVControlView::kScheduleButtonTag);
  EXPECT_EQ(schedule->titleColorForState(ui::ControlStateNormal), ui::Color::grayColor());
  EXPECT_EQ(scheduleIcon(*overlay), "zarntv_schedule_button_gray.png");

  tapButton(ZarnTVControlView::kScheduleButtonTag);
  EXPECT_TRUE(overlay->isScheduleBarShowing());
  EXPECT_TRUE(ZarnTVScheduleHeader::sharedHeader()->isDescendantOfView(overlay.get()));
  EXPECT_EQ(schedule->titleColorForState(ui::ControlStateNormal), ui::Color::whiteColor());
  EXPECT_EQ(scheduleIcon(*overlay), "zarntv_schedule_button.png");
  layOut();
  EXPECT_EQ(schedule->titleColorForState(ui::ControlStateNormal), ui::Color::whiteColor()) << "layout keeps it lit";

  wait(1s);
  tapButton(ZarnTVControlView::kScheduleButtonTag);
  EXPECT_EQ(schedule->titleColorForState(ui::ControlStateNormal), ui::Color::grayColor());
  EXPECT_EQ(scheduleIcon(*overlay), "zarntv_schedule_button_gray.png");
  // Closing the strip cancels the pending hide, so the header stays up with no hide even after 30
  // s.
  EXPECT_FALSE(overlay->isHideHeaderPending());
  wait(1s);
  EXPECT_FALSE(ZarnTVScheduleHeader::sharedHeader()->superview());
  // After the one-second fade the strip has left the overlay, and the dimming view has gone with
  // it.
  EXPECT_EQ(overlay->subviews().size(), 4u) << "the dimming view went with the strip";
  wait(30s);
  EXPECT_EQ(hides, 0);
  EXPECT_DOUBLE_EQ(overlay->header()->alpha(), 1);
}

TEST_F(ZarnTVControlViewTest, ReopeningTheStripWhileItFadesOutKeepsItShown) {
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  // Closing starts a fade; showing again during it must leave the strip up once the fade time has
  // passed.
  overlay->showScheduleBar();
  wait(1s);
  overlay->hideScheduleBar();
  overlay->showScheduleBar();
  wait(1s);
  EXPECT_TRUE(overlay->isScheduleBarShowing());
}

TEST_F(ZarnTVControlViewTest, DraggingTheStripKeepsTheControlsUpUntilSixSecondsAfterTheDrag) {
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  tapButton(ZarnTVControlView::kScheduleButtonTag);
  // A day of shows, wider than the screen.
  auto& coordinator = ZarnTVCoordinator::defaultCoordinator();
  settle();
  ns::Value shows = ns::Value::array();
  // Twelve hourly shows, 10:00 to 21:00, make the strip's content wider than its scroll view.
  for (int hour = 10; hour < 22; ++hour) {
    shows.push_back(
        {{"id", std::to_string(hour)}, {"title", "Show"}, {"starttime", fmt::format("2026-01-01T{}:00:00Z", hour)}});
  }
  coordinator.saveSchedule(shows);
  auto strip = ZarnTVScheduleHeader::sharedHeader();
  strip->layoutIfNeeded();
  auto scroll = strip->scrollView();
  ASSERT_GT(scroll->contentSize().width, scroll->bounds().width());
  // Five seconds after the tap, still inside its six-second reveal, so the drag begins before that
  // hide is due.
  wait(5s);
  ASSERT_TRUE(scroll->beginDragging());
  scroll->dragTo({100, 0});
  // A drag cancels the pending hide; ending it arms a new one six seconds later, so 5.9 s brings
  // no hide and 6 s brings one.
  EXPECT_FALSE(overlay->isHideHeaderPending());
  wait(3s);
  EXPECT_EQ(hides, 0);
  scroll->dragTo({300, 0});
  scroll->endDragging(false);
  wait(5900ms);
  EXPECT_EQ(hides, 0);
  wait(100ms);
  EXPECT_EQ(hides, 1);
}

TEST_F(ZarnTVControlViewTest, TheBannerShowsWhatIsPlayingForSixSecondsFromTheLatestVideo) {
  struct Case {
    const char* name;
    std::optional<std::string> title;
    std::optional<std::string> director;
    double alpha;
    std::optional<std::string> line3;
  };
  const std::vector<Case> cases{
      {"a director", "Song", "Jane Doe", 1, "Directed by Jane Doe"},
      {"no director", "Song", std::nullopt, 1, std::nullopt},
      {"the text (null) as director", "Song", "(null)", 1, std::nullopt},
      {"an empty title", "", "Jane Doe", 0, "Directed by Jane Doe"},
      {"no title", std::nullopt, std::nullopt, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    overlay->updateAndShowMetadataBanner(video(c.title, c.director));
    EXPECT_DOUBLE_EQ(overlay->metaDataBanner()->alpha(), c.alpha);
    EXPECT_EQ(overlay->metaDataBanner()->line3(), c.line3);
    EXPECT_EQ(overlay->isBannerHidePending(), c.alpha == 1);
    // Seven seconds lets each row's six-second hide run out before the next row.
    wait(7s);
  }

  overlay->updateAndShowMetadataBanner(video("First"));
  wait(4s);
  // The second video re-arms the hide for 4 + 6 = 10 s, so the banner is still up at 9.9 s and
  // gone at 10 s.
  overlay->updateAndShowMetadataBanner(video("Second"));
  wait(5900ms);
  EXPECT_DOUBLE_EQ(overlay->metaDataBanner()->alpha(), 1) << "the first video's hide must not cut the second short";
  wait(100ms);
  EXPECT_DOUBLE_EQ(overlay->metaDataBanner()->alpha(), 0);
}

TEST_F(ZarnTVControlViewTest, EachButtonIsReportedAndPlayPauseSwapsThePair) {
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ui::Button>(const ZarnTVControlView&)> button;
    std::string report;
  };
  auto header = [](int tag) { return [tag](const ZarnTVControlView& o) { return o.headerButton(tag); }; };
  // The mini-screen button reports "full screen", the same as the corner button does later.
  const std::vector<Case> cases{
      {"watch later", header(ZarnTVControlView::kWatchLaterButtonTag), "watch later"},
      {"share", header(ZarnTVControlView::kShareButtonTag), "share"},
      {"exit", header(ZarnTVControlView::kExitButtonTag), "exit"},
      {"mini screen", [](const auto& o) { return o.miniScreenButton(); }, "full screen"},
      {"pause", [](const auto& o) { return o.pauseButton(); }, "pause"},
      {"play", [](const auto& o) { return o.playButton(); }, "play"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->reports.clear();
    auto button = c.button(*overlay);
    tapAt(button, button->bounds().center());
    EXPECT_EQ(delegate->reports, std::vector<std::string>{c.report});
  }
  EXPECT_EQ(delegate->shareSender, overlay->headerButton(ZarnTVControlView::kShareButtonTag).get());
  // The last tap was play, so play is hidden and pause shows.
  EXPECT_TRUE(overlay->playButton()->isHidden());
  EXPECT_FALSE(overlay->pauseButton()->isHidden());

  // The corner button of the small player reports the same as the mini-screen button.
  overlay->willAnimateToOrientation(Orientation::Portrait);
  delegate->reports.clear();
  tapAt(overlay->fullScreenButton(), overlay->fullScreenButton()->bounds().center());
  EXPECT_EQ(delegate->reports, std::vector<std::string>{"full screen"});

  // A delegate that acts on nothing, then none at all.
  for (auto quiet : {std::make_shared<ZarnTVControlViewDelegate>(), std::shared_ptr<ZarnTVControlViewDelegate>()}) {
    overlay->setDelegate(quiet);
    overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
    for (int tag : {ZarnTVControlView::kWatchLaterButtonTag, ZarnTVControlView::kShareButtonTag,
                    ZarnTVControlView::kExitButtonTag}) {
      tapButton(tag);
    }
    tapAt(overlay->pauseButton(), overlay->pauseButton()->bounds().center());
    EXPECT_FALSE(overlay->playButton()->isHidden());
    tapAt(overlay->playButton(), overlay->playButton()->bounds().center());
    EXPECT_FALSE(overlay->pauseButton()->isHidden());
  }
}

TEST_F(ZarnTVControlViewTest, ThePictureButtonsAreReachedByTheirNames) {
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  // ui::tapShowing finds a showing control by its name; in full screen, "Exit Full Screen" reports
  // the same as the small player's "Full Screen".
  for (const auto& [name, report] : std::vector<std::pair<std::string, std::string>>{
           {"Pause", "pause"}, {"Play", "play"}, {"Exit Full Screen", "full screen"}}) {
    SCOPED_TRACE(name);
    delegate->reports.clear();
    EXPECT_TRUE(ui::tapShowing(name));
    EXPECT_EQ(delegate->reports, std::vector<std::string>{report});
  }
  overlay->willAnimateToOrientation(Orientation::Portrait);
  delegate->reports.clear();
  EXPECT_TRUE(ui::tapShowing("Full Screen"));
  EXPECT_EQ(delegate->reports, std::vector<std::string>{"full screen"});
}

TEST_F(ZarnTVControlViewTest, HeaderButtonsOtherThanScheduleKeepTheControlsUp) {
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  // Watch later cancels the pending hide, so the controls stay up for 30 s with no hide.
  tapButton(ZarnTVControlView::kWatchLaterButtonTag);
  EXPECT_FALSE(overlay->isHideHeaderPending());
  wait(30s);
  EXPECT_EQ(hides, 0);
}

// The tablet shares the channel as the phone does: the tap reaches the delegate.
TEST_F(ZarnTVControlViewTest, OnATabletTheShareTapReportsToTheDelegateAndKeepsTheHeaderUp) {
  container->removeFromSuperview();
  // The tablet profile is set before makeOverlay, so the new overlay is built under it.
  ui::useDeviceProfile(sys::DeviceProfile::pad768x1024at2());
  makeOverlay();
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  tapButton(ZarnTVControlView::kShareButtonTag);
  EXPECT_EQ(delegate->reports, std::vector<std::string>{"share"});
  EXPECT_FALSE(overlay->isHideHeaderPending());
  EXPECT_DOUBLE_EQ(overlay->header()->alpha(), 1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(ZarnTVControlViewTest, LeavingTheContainerCancelsTheHideAndTakesTheStripAway) {
  overlay->willAnimateToOrientation(Orientation::LandscapeLeft);
  tapButton(ZarnTVControlView::kScheduleButtonTag);
  // Removal cancels the hide, takes the strip and its dimming view away, and leaves the overlay's
  // four subviews.
  overlay->removeFromSuperview();
  EXPECT_FALSE(overlay->isHideHeaderPending());
  EXPECT_FALSE(ZarnTVScheduleHeader::sharedHeader()->superview());
  EXPECT_EQ(overlay->subviews().size(), 4u) << "no dimming view is left over the picture";
  wait(30s);
  EXPECT_EQ(hides, 0);

  // Gone for good: nothing it armed reaches it later.
  overlay->updateAndShowMetadataBanner(video("Song"));
  std::weak_ptr<ZarnTVControlView> gone = overlay;
  overlay.reset();
  EXPECT_TRUE(gone.expired());
  wait(30s);
}

TEST_F(ZarnTVControlViewTest, TheHeaderIsOpaqueOnAPhoneBeforeSystemSix) {
  // On the default profile the header is a 0.9 alpha black and not opaque; on a phone with system
  // 5.1 it is opaque black.
  EXPECT_FALSE(overlay->header()->isOpaque());
  EXPECT_EQ(overlay->header()->backgroundColor(), ui::Color::blackColor().withAlpha(0.9));
  container->removeFromSuperview();
  auto profile = sys::currentDeviceProfile();
  profile.systemVersion = "5.1";
  ui::useDeviceProfile(profile);
  makeOverlay();
  EXPECT_TRUE(overlay->header()->isOpaque());
  EXPECT_EQ(overlay->header()->backgroundColor(), ui::Color::blackColor());
}

}  // namespace
