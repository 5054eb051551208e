/*
 * Tests the TV panel once it is pulled open on a phone-sized screen. They check how the header,
 * mini player, buttons and schedule list are laid out, and how schedule rows show the running show
 * and later ones. They also check that Watch Later and Share do nothing before a video is known,
 * how the metadata banner and the controls react to spots, clips and ad breaks, and how the
 * Wi-Fi-only rule treats an open panel and a docked one. The TVPanelTest fixture supplies `panel`,
 * `player()`, `play`, `settle`, `snapshot` and the fake `service`.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/model/Video.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/tv/TVScheduleList.h"
#include "Classes/tv/ZMEventGenerator.h"
#include "Classes/tv/ZarnTVControlView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "tests/tv/TVPanelTest.h"

namespace {

using namespace std::chrono_literals;

class ZarnTVPanelContentTest : public zarn::test::TVPanelTest {
protected:
  // Asks the schedule table for its cell at this row of section 0; the row index is taken as
  // given.
  std::shared_ptr<ui::TableViewCell> row(int index) const {
    return panel->scheduleTableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0));
  }
  // Finds a subview by tag in a row's content view and casts it to `T`; the cast yields null when
  // the view is not a `T`.
  template <class T = ui::View>
  std::shared_ptr<T> part(int index, int tag) const {
    return std::dynamic_pointer_cast<T>(row(index)->contentView()->viewWithTag(tag));
  }
};

TEST_F(ZarnTVPanelContentTest, OnAPhoneTheBarMiniPlayerButtonsAndListStackDownThePanel) {
  panel->moveUpToTop(false);
  play(1s);
  // The 50-point bar is on top. The 169-point player starts at 50 and ends at 219, with 10 points
  // of margin on each side of the 320-point width.
  EXPECT_EQ(panel->header()->frame(), ui::Rect(0, 0, 320, 50));
  EXPECT_EQ(panel->movieContainerView()->frame(), ui::Rect(10, 50, 300, 169));
  // The buttons begin 10 points below the player (219 + 10 = 229) and are 50 tall, so they end at
  // 279.
  EXPECT_EQ(panel->watchLaterButton()->frame().y(), 229);
  EXPECT_EQ(panel->watchLaterButton()->frame().maxY(), 279);
  // Share starts at 160, half of the 320-point width.
  EXPECT_EQ(panel->shareButton()->frame().x(), 160);
  // The list starts where the buttons end, at 279, and runs 181 points down to 460.
  EXPECT_EQ(panel->scheduleTableView()->frame(), ui::Rect(0, 279, 320, 181));
  EXPECT_TRUE(snapshot(panel->view(), "open-panel"));
}

TEST_F(ZarnTVPanelContentTest, TheRunningShowIsLiveWithNoReminderAndTheLastRowHasNoSeparator) {
  panel->moveUpToTop(false);
  play(1s);
  // The rows read below assume exactly three shows.
  ASSERT_EQ(panel->scheduleTableView()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(part<ui::Label>(0, TVScheduleList::kStartLabelTag)->text(), "Live Now");
  // Only the running show's start label reads "Live Now", in this colour. Later rows show their
  // own start time, as the next check shows.
  EXPECT_EQ(part<ui::Label>(0, TVScheduleList::kStartLabelTag)->textColor(), ui::Color::rgb(1.0, 0, 49.0 / 255));
  EXPECT_EQ(part<ui::Label>(1, TVScheduleList::kStartLabelTag)->text(), panel->schedules()[1]->startTimeString());
  EXPECT_TRUE(part(0, TVScheduleList::kReminderIconTag)->isHidden());
  EXPECT_FALSE(part(1, TVScheduleList::kReminderIconTag)->isHidden());
  EXPECT_FALSE(part(1, TVScheduleList::kSeparatorTag)->isHidden());
  // Scrolling by 119 points comes before row 2 is read, so that the last row's cell is taken after
  // the scroll.
  panel->scheduleTableView()->setContentOffset({0, 119});
  EXPECT_TRUE(part(2, TVScheduleList::kSeparatorTag)->isHidden());
  EXPECT_EQ(part<ui::Label>(2, TVScheduleList::kTitleLabelTag)->text(), "Show c");

  // The running show takes no reminder; a later one starts the reminder's confirmation.
  panel->scheduleTableView()->selectRowByTouch(ui::IndexPath::forRow(0, 0));
  // No show is handed to the event generator for the running row; the later row sets it, which is
  // checked by its title.
  EXPECT_FALSE(ZMEventGenerator::sharedInstance().show());
  panel->scheduleTableView()->selectRowByTouch(ui::IndexPath::forRow(2, 0));
  ASSERT_TRUE(ZMEventGenerator::sharedInstance().show());
  EXPECT_EQ(ZMEventGenerator::sharedInstance().show()->title(), "Show c");
}

TEST_F(ZarnTVPanelContentTest, BeforeAnyVideoIsRecognisedWatchLaterAndShareDoNothing) {
  // No video has been recognised yet, so the two taps below come before any `currentVideo`.
  ASSERT_FALSE(player()->currentVideo());
  panel->watchLaterButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  panel->shareButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  play(1s);
  // Even after a second of play, neither tap stored a video for the playlist helper, presented a
  // controller or left a modal panel up.
  EXPECT_FALSE(zarn::ZMPlaylistManagerUIHelper::sharedHelper().currentVideo());
  EXPECT_FALSE(panel->presentedViewController());
  EXPECT_FALSE(ui::modalPanelOnTop());
}

TEST_F(ZarnTVPanelContentTest, APromotionalSpotBringsNoBannerAndAnAdBreakTakesTheControlsAway) {
  auto banner = panel->movieControlView()->metaDataBanner();
  auto spot = std::make_shared<Video>();
  spot->setTitle("Summer on Zarn TV");
  spot->setArtist("Zarn");
  spot->setRecordLabel("ZarnTVSpots");
  // The spot's record label marks it as promotional. The banner stays at alpha 0, and the spot's
  // title is expected to be cleared by the detection.
  panel->zarnTVPlayerDidDetectNewVideo(*player(), spot);
  EXPECT_EQ(banner->alpha(), 0);
  EXPECT_FALSE(spot->title());

  auto clip = std::make_shared<Video>();
  clip->setTitle("A Song");
  clip->setArtist("A Band");
  // A clip without that label brings the banner to alpha 1, with its title on the second line.
  panel->zarnTVPlayerDidDetectNewVideo(*player(), clip);
  EXPECT_EQ(banner->alpha(), 1);
  EXPECT_EQ(banner->line2(), "A Song");

  // An ad break takes the control view out of the view tree, and the next start of play puts it
  // back in the movie container.
  panel->zarnTVPlayerWillPlayMidroll(*player());
  EXPECT_FALSE(panel->movieControlView()->superview());
  panel->zarnTVPlayerWillBeginPlaying(*player());
  EXPECT_EQ(panel->movieControlView()->superview(), panel->movieContainerView());
}

TEST_F(ZarnTVPanelContentTest, LosingWiFiUnderTheWiFiRuleStopsTheOpenPanelsPlayerButNotADockedOne) {
  // The Wi-Fi check answers `result: true`, so the coordinator's Wi-Fi requirement is on once the
  // request has settled.
  service.replaceRoute("GET", "/v1/wifiauthentication.json", [](const zarn::service::Request&) {
    return zarn::service::Reply::json({{"success", true}, {"result", true}});
  });
  ZarnTVCoordinator::defaultCoordinator().requestWiFiOnlyLimitationStatusWithCompletionHandler({});
  settle();
  ASSERT_TRUE(ZarnTVCoordinator::defaultCoordinator().isWifiRequiredForZarnTV());

  // Sets the device network, posts the reachability notification and lets the app react.
  const auto networkBecomes = [&](sys::NetworkStatus status) {
    sys::Reachability::setDeviceNetwork(status);
    ns::NotificationCenter::defaultCenter().post(sys::kReachabilityChangedNotification);
    settle();
  };
  networkBecomes(sys::ReachableViaWWAN);
  // While docked there is no session, so going to cellular shows no notice.
  EXPECT_FALSE(player()->noConnectionView());  // docked: nothing happens

  // Wi-Fi comes back first so that opening the panel can start a session, which cellular then
  // stops, leaving the no-connection view in place.
  networkBecomes(sys::ReachableViaWiFi);
  panel->moveUpToTop(false);
  play(1s);
  ASSERT_TRUE(player()->isSessionRunning());
  networkBecomes(sys::ReachableViaWWAN);
  EXPECT_FALSE(player()->isSessionRunning());
  EXPECT_TRUE(player()->noConnectionView());
}

}  // namespace
