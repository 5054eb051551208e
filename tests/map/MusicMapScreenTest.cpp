/*
 * Drives the music map screen inside a navigation controller under a simulated clock, location
 * service and transport. A fix under five seconds old drops a pin, zooms to a 0.5 square and asks
 * the trending endpoint for the visible region's edges. The reply fills the callout above the pin,
 * and a touch on a filled callout pushes a popular-here list. Dropping the pin asks again for the
 * visible region, choosing a preset flies the map out and then pins the place, and location
 * failures raise an alert.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Classes/browse/GeoVideoCell.h"
#include "Classes/browse/LocationListViewController.h"
#include "Classes/browse/MusicMapViewController.h"
#include "Classes/browse/VideoViewController.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Clock.h"
#include "platform/system/LocationManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touch.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Reply;
using zarn::service::Request;

constexpr const char* kTrending = "/v1/video/TrendingRightNowIn.json";

class MusicMapScreenTest : public zarn::test::ScreenTest {
protected:
  // Built per test; a test that changes the device profile creates a new one before open so it
  // lays out for that profile.
  std::shared_ptr<MusicMapViewController> screen = MusicMapViewController::create();
  std::shared_ptr<ui::NavigationController> nav;

  // Keeps the navigation controller so tests can check what was pushed or presented over the
  // screen.
  void open() { nav = showInNavigation(screen); }

  // A fix at the position, measured `age` ago (ahead of now when negative).
  void deliverFix(double latitude, double longitude, ns::Duration age = 0s) {
    // The timestamp is now minus age; the 65 is the horizontal accuracy later seen in the usage
    // report.
    sys::LocationServices::deliverFix({latitude, longitude, ns::Clock::current().now() - age, 65, 10});
    settle();
  }

  void answerTrendingWith(const char* fixture) {
    // Later trending requests are answered from the named fixture file until it is replaced again.
    service.replaceFixture("GET", kTrending, std::string("v1/video/trending/") + fixture + ".json");
  }

  std::vector<std::string> trendingTargets() const {
    std::vector<std::string> targets;
    // Full targets, query included, in the order they were sent.
    for (const auto& request : transport->requestsTo(kTrending)) targets.push_back(request.target);
    return targets;
  }

  // Lets the callout's fade and the radar's growth end.
  void letAnimationsEnd() {
    env.fastForwardBy(1s);
    settle();
  }

  std::vector<std::string> alertTitles() const {
    std::vector<std::string> titles;
    for (const auto& alert : ui::AlertView::visibleAlerts()) titles.push_back(alert->title());
    return titles;
  }

  std::vector<std::string> calloutTitles() const {
    std::vector<std::string> titles;
    for (const auto& video : screen->mapInfo()->entities()) titles.push_back(video->title().value_or(""));
    return titles;
  }

  // A person's finger on the callout, at a point of the callout.
  void touchCallout(ui::Point point) {
    ui::tapWhereViewShows(*screen->mapInfo(), point);
    // The second of fast-forward lets any push started by the touch finish before checks.
    env.fastForwardBy(1s);
    settle();
  }

  // Carries the pin by a finger `by` points and lifts it.
  void dragPin(ui::Point by, bool thenSettle = true) {
    const auto pin = screen->draggablePinView();
    // Touches down at the pin's centre in screen coordinates. Callers pass false for thenSettle
    // while a send is held back, and run the loop themselves.
    auto drag = ui::Drag::touchDown(ui::screenPointOf(*pin, {pin->bounds().midX(), pin->bounds().midY()}));
    drag->moveBy(by, {0, 0});
    drag->lift({0, 0});
    if (thenSettle) settle();
  }
};

TEST_F(MusicMapScreenTest, OnTheTabletTheMapCoversTheWholeScreen) {
  // 768 points wide at scale 1; the screen is recreated after the profile change.
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at1());
  screen = MusicMapViewController::create();
  open();
  ASSERT_EQ(screen->view()->bounds().width(), 768);
  EXPECT_EQ(screen->mapView()->frame().width(), screen->view()->bounds().width());
}

TEST_F(MusicMapScreenTest, TheFirstFreshFixPlacesThePinAndAsksForTheRegionAroundIt) {
  open();
  EXPECT_TRUE(screen->locationManager()->isUpdatingLocation());
  EXPECT_EQ(screen->locationManager()->desiredAccuracy(), sys::kLocationAccuracyBest);
  // 4.9 s old is just inside the limit that the next test's 5 s fix falls outside.
  deliverFix(40.7, -74.0, 4900ms);

  EXPECT_EQ(screen->mapView()->region(), (ui::CoordinateRegion{{40.7, -74.0}, 0.5, 0.5}));
  ASSERT_EQ(screen->mapView()->annotations().size(), 1u);
  EXPECT_EQ(screen->mapView()->annotations()[0]->coordinate(), (ui::Coordinate{40.7, -74.0}));
  // The edges are those of the 0.5 square around the fix, printed with one decimal, followed by
  // max=10.
  EXPECT_EQ(trendingTargets(),
            std::vector<std::string>{std::string(kTrending) + "?s=40.5&w=-74.2&n=41.0&e=-73.8&max=10"});
  // The exact position goes to the usage client, the accuracies as floats.
  const auto reports = usage::SessionAnalytics::sharedInstance().locationReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].latitude, 40.7);
  EXPECT_EQ(reports[0].longitude, -74.0);
  EXPECT_EQ(reports[0].horizontalAccuracy, 65.0f);
  EXPECT_EQ(ZMSession::sharedInstance().location(), (ZMLocation{40.7, -74.0}));

  // The ten videos of the reply fill the callout (what is no video is skipped), numbered from 1.
  EXPECT_TRUE(screen->mapInfo()->isFilled());
  EXPECT_EQ(screen->mapInfo()->entities().size(), 10u);
  EXPECT_EQ(screen->mapInfo()->tableView()->numberOfRowsInSection(0), 10);

  // Later fixes only move the session's location.
  deliverFix(41.0, -73.0);
  EXPECT_EQ(screen->mapView()->annotations().size(), 1u);
  // Still one request: later fixes never query again or add a pin.
  EXPECT_EQ(trendingTargets().size(), 1u);
  EXPECT_EQ(ZMSession::sharedInstance().location(), (ZMLocation{41.0, -73.0}));
}

TEST_F(MusicMapScreenTest, AFixFiveSecondsOldOrAheadIsIgnoredAltogether) {
  open();
  // Both a fix five seconds old and one five seconds ahead are rejected, so neither the map, the
  // session nor the usage client sees them.
  deliverFix(40.7, -74.0, 5s);
  deliverFix(40.7, -74.0, -5s);
  EXPECT_TRUE(screen->mapView()->annotations().empty());
  EXPECT_TRUE(trendingTargets().empty());
  EXPECT_EQ(ZMSession::sharedInstance().location(), std::nullopt);
  EXPECT_TRUE(usage::SessionAnalytics::sharedInstance().locationReports().empty());
}

TEST_F(MusicMapScreenTest, PanningSendsNothingAndADropAsksForTheVisibleRegionWhereverThePinLies) {
  open();
  deliverFix(10, 20);
  letAnimationsEnd();
  screen->mapView()->setRegion({{10, 20}, 2, 4});
  screen->mapView()->dragMapBy({30, 0});
  // Panning moves the visible region but sends nothing; only a pin drop asks.
  EXPECT_EQ(trendingTargets().size(), 1u);

  screen->mapView()->setRegion({{10, 20}, 2, 4});
  dragPin({40, 25});
  dragPin({-10, 5});
  // A region centred at 10,20 with deltas 2 and 4 gives s = 10 - 1 = 9.0, n = 11.0, w = 20 - 2 =
  // 18.0 and e = 22.0. Both drops send it, wherever the pin ended.
  const std::string expected = std::string(kTrending) + "?s=9.0&w=18.0&n=11.0&e=22.0&max=10";
  EXPECT_EQ(trendingTargets(), (std::vector<std::string>{trendingTargets()[0], expected, expected}));
  // The drop moved the pin's coordinate to where the finger lifted it.
  const auto pinned = screen->mapView()->annotations().at(0)->coordinate();
  EXPECT_NE(pinned, (ui::Coordinate{10, 20}));
}

TEST_F(MusicMapScreenTest, OnlyTheLatestRequestsReplyFillsTheCallout) {
  // The first region's reply comes late, after the second region's.
  service.replaceRoute("GET", kTrending, [this](const Request& request) {
    // The first fix at 40.05 gives a south edge of 40.05 - 0.25 = 39.8, which tells the first
    // region's request from the second.
    const bool first = request.query("s") == "39.8";
    return Reply::text(*service.readFixture(first ? "v1/video/trending/ten.json" : "v1/video/trending/three.json"),
                       "application/json");
  });
  // Holds only the first region's request; the second goes straight through.
  transport->hold("GET", std::string(kTrending) + "?s=39.8*");
  open();
  // While a reply is held back the test runs the main loop only: the held send counts as work.
  sys::LocationServices::deliverFix({40.05, -74.0, ns::Clock::current().now(), 65, 10});
  env.fastForwardBy(1s);
  ASSERT_EQ(transport->heldCount(), 1u);
  screen->mapView()->setRegion({{10, 20}, 2, 4});
  dragPin({5, 5}, false);
  // The second region's three videos fill the callout while the first reply is still held.
  ASSERT_TRUE(env.runUntil([&] { return screen->mapInfo()->entities().size() == 3; }));

  // Letting the stale ten-video reply through must leave the three in place: only the latest
  // request's reply is used.
  transport->release();
  settle();
  EXPECT_EQ(transport->requestsTo(kTrending).size(), 2u);
  EXPECT_EQ(screen->mapInfo()->entities().size(), 3u);
  EXPECT_TRUE(screen->mapInfo()->isFilled());
}

TEST_F(MusicMapScreenTest, TwoVideosAreTooFewAndATouchOpensNothing) {
  answerTrendingWith("two");
  open();
  deliverFix(40.7, -74.0);
  letAnimationsEnd();
  const auto callout = screen->mapInfo();
  // With fewer videos than needed, the not-enough label shows and the table and disclosure button
  // stay hidden.
  EXPECT_FALSE(callout->notEnoughDataLabel()->isHidden());
  EXPECT_TRUE(callout->tableView()->isHidden());
  EXPECT_TRUE(callout->disclosureButton()->isHidden());
  EXPECT_EQ(callout->entities().size(), 2u);  // kept, not shown

  touchCallout({100, 60});
  EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(MusicMapScreenTest, ATouchOnTheFilledCalloutsBodyOpensThePopularHereListWithACopy) {
  answerTrendingWith("three");
  open();
  deliverFix(40.7, -74.0);
  letAnimationsEnd();
  const auto table = screen->mapInfo()->tableView();
  ASSERT_EQ(table->numberOfRowsInSection(0), 3);
  for (int row = 0; row < 3; ++row) {
    const auto cell = std::dynamic_pointer_cast<zarn::GeoVideoCell>(table->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    // Row labels count from 1, not from the row index.
    EXPECT_EQ(cell->indexLabel()->text(), std::to_string(row + 1));
  }
  EXPECT_EQ(calloutTitles(), (std::vector<std::string>{"Harbour Lights", "Paper Crowns", "Midnight Tram"}));

  // The pointer at the bottom opens nothing.
  touchCallout({100, MapInfoCallout::kFrame.height() - 10});
  EXPECT_EQ(nav->topViewController(), screen);

  touchCallout({100, 60});
  const auto list = std::dynamic_pointer_cast<VideoViewController>(nav->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->renderingMode(), VideoViewController::kRenderingModePopularHere);
  ASSERT_EQ(list->videos().size(), 3u);
  // The list holds the same video objects as the callout, though in its own vector.
  EXPECT_EQ(list->videos()[0], screen->mapInfo()->entities()[0]);

  // A later reply on the map leaves the list's own copy as it was.
  answerTrendingWith("ten");
  // refreshData asks again for the current region, so the callout takes ten videos while the
  // pushed list keeps three.
  screen->refreshData();
  settle();
  EXPECT_EQ(screen->mapInfo()->entities().size(), 10u);
  EXPECT_EQ(list->videos().size(), 3u);
}

TEST_F(MusicMapScreenTest, AFailureShowsTheRequestFailedAlertAndTheCalloutKeepsLoading) {
  service.inject("GET", kTrending, zarn::service::Fault::status(500, R"({"success": false})"));
  open();
  deliverFix(40.7, -74.0);
  letAnimationsEnd();
  EXPECT_EQ(alertTitles().size(), 1u);
  // After a failure the callout stays loading with no entities, so a touch has nothing to open.
  EXPECT_TRUE(screen->mapInfo()->isLoading());
  EXPECT_TRUE(screen->mapInfo()->entities().empty());
  // A touch on a loading callout opens nothing.
  touchCallout({100, 60});
  EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(MusicMapScreenTest, ServicesOffOrAccessDeniedShowTheLocationAlert) {
  const std::string title = "Location Services Off";
  sys::LocationServices::setEnabled(false);
  open();
  // With services off, updates never start and only the services-off alert shows.
  EXPECT_FALSE(screen->locationManager()->isUpdatingLocation());
  EXPECT_EQ(alertTitles(), std::vector<std::string>{title});
  ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);

  sys::LocationServices::setEnabled(true);
  auto other = MusicMapViewController::create();
  nav->pushViewController(other, false);
  settle();
  // An unknown-location failure raises no alert; only a denial does.
  sys::LocationServices::deliverFailure(sys::kLocationErrorLocationUnknown);
  EXPECT_TRUE(alertTitles().empty());
  sys::LocationServices::deliverFailure(sys::kLocationErrorDenied);
  EXPECT_EQ(alertTitles(), std::vector<std::string>{title});
}

TEST_F(MusicMapScreenTest, LocationUpdatesRunOnlyWhileTheScreenShows) {
  open();
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  settle();
  // Hiding the screen stops updates, so a fix delivered then never reaches the session.
  EXPECT_FALSE(screen->locationManager()->isUpdatingLocation());
  deliverFix(40.7, -74.0);
  EXPECT_EQ(ZMSession::sharedInstance().location(), std::nullopt);
}

// ----- Preset places -------------------------------------------------------------------------------

class PresetChoiceTest : public MusicMapScreenTest {
protected:
  // Index 0 is named Current Location, the entry that zooms to the known fix; other indexes get a
  // placeholder name.
  std::shared_ptr<Location> place(int index, double latitude, double longitude, MapBounds viewport) {
    auto location = Location::create();
    location->setIndex(index);
    location->setName(index == 0 ? "Current Location" : "Somewhere, XX");
    location->setLatitude(latitude);
    location->setLongitude(longitude);
    location->setViewport(viewport);
    return location;
  }
  void choose(const std::shared_ptr<Location>& location) {
    auto picker = LocationListViewController::create();
    // Calls the picker's delegate method directly with a fresh picker, skipping the presented
    // list.
    screen->locationListControllerDidChooseLocation(*picker, location);
  }
};

TEST_F(PresetChoiceTest, ThePickerListsTheCountrysPlacesAndItsChoiceReachesTheMap) {
  open();
  // The bar's bookmarks button, touched as a person finds it.
  const auto bookmarks = ui::touchablesShowing("Bookmarks");
  ASSERT_EQ(bookmarks.size(), 1u);
  ASSERT_TRUE(bookmarks[0].tap());
  env.fastForwardBy(1s);
  settle();
  const auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
  ASSERT_TRUE(presented);
  const auto picker = std::dynamic_pointer_cast<LocationListViewController>(presented->topViewController());
  ASSERT_TRUE(picker);
  ASSERT_GT(picker->cityList().size(), 2u);
  // The bundled list starts at index 0.
  EXPECT_EQ(picker->cityList()[0]->index(), 0);

  const auto second = ui::touchablesShowing(picker->cityList()[1]->name());
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(second[0].tap());
  settle();
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  // The title changes at once; the pin bearing the place's name appears only after 1.8 s.
  EXPECT_EQ(screen->title(), picker->cityList()[1]->name());
  env.fastForwardBy(1800ms);
  settle();
  ASSERT_EQ(screen->mapView()->annotations().size(), 1u);
  EXPECT_EQ(screen->mapView()->annotations()[0]->title(), picker->cityList()[1]->name());
}

TEST_F(PresetChoiceTest, TheCurrentLocationEntryWithoutAFixOnlyRemovesThePin) {
  open();
  screen->addAnnotation(std::make_shared<ui::Annotation>(ui::Coordinate{1, 1}));
  settle();
  const auto region = screen->mapView()->region();
  const auto before = trendingTargets().size();
  // Without a fix, choosing Current Location removes the pin and leaves the region and requests
  // untouched, even after 3 s.
  choose(place(0, 0, 0, {}));
  env.fastForwardBy(3s);
  settle();
  EXPECT_TRUE(screen->mapView()->annotations().empty());
  EXPECT_EQ(screen->mapView()->region(), region);
  EXPECT_EQ(trendingTargets().size(), before);
}

TEST_F(PresetChoiceTest, TheCurrentLocationEntryZoomsToASquareAroundTheKnownPosition) {
  open();
  deliverFix(40.0, -74.0);
  choose(place(0, 0, 0, {}));
  EXPECT_TRUE(screen->mapView()->annotations().empty());
  EXPECT_EQ(screen->title(), "Current Location");
  env.fastForwardBy(1800ms);
  settle();
  const auto region = screen->mapView()->region();
  EXPECT_EQ(region.center, (ui::Coordinate{40.0, -74.0}));
  // A 0.6 square around the fix, compared with a tolerance.
  EXPECT_NEAR(region.latitudeDelta, 0.6, 1e-5);
  EXPECT_NEAR(region.longitudeDelta, 0.6, 1e-5);
  ASSERT_EQ(screen->mapView()->annotations().size(), 1u);
  EXPECT_EQ(screen->mapView()->annotations()[0]->title(), "Current Location");
}

TEST_F(PresetChoiceTest, TheMapFliesOutAfterAThirdOfASecondAndPinsThePlaceAfterOnePointEight) {
  open();
  screen->mapView()->setRegion({{0, -170}, 10, 10});
  // Viewport south 18, north 22, west 168, east 172 around the point 20,170.
  choose(place(7, 20, 170, {18, 22, 168, 172}));
  EXPECT_TRUE(screen->mapView()->annotations().empty());
  EXPECT_EQ(screen->title(), "Somewhere, XX");

  env.fastForwardBy(299ms);
  // At 299 ms the map still has the starting deltas of 10.
  EXPECT_EQ(screen->mapView()->region().latitudeDelta, 10);
  env.fastForwardBy(1ms);
  // Half way between the two centres, with no wrapping at 180°.
  EXPECT_EQ(screen->mapView()->region(), (ui::CoordinateRegion{{10, 0}, 90, 90}));

  const auto before = trendingTargets().size();
  // The pin and request come 1.5 s after the fly-out, 1.8 s after the choice.
  env.fastForwardBy(1499ms);
  EXPECT_TRUE(screen->mapView()->annotations().empty());
  env.fastForwardBy(1ms);
  settle();
  // The final region is centred on the point, with deltas taken from the viewport: 22 - 18 = 4 and
  // 172 - 168 = 4.
  EXPECT_EQ(screen->mapView()->region(), (ui::CoordinateRegion{{20, 170}, 4, 4}));
  ASSERT_EQ(screen->mapView()->annotations().size(), 1u);
  const auto pin = screen->mapView()->annotations()[0];
  EXPECT_EQ(pin->title(), "Somewhere, XX");
  EXPECT_EQ(pin->subtitle(), "20.000000 170.000000");
  const auto sent = trendingTargets();
  ASSERT_EQ(sent.size(), before + 1);
  // The request takes its edges from the viewport, not from the visible region.
  EXPECT_EQ(sent.back(), std::string(kTrending) + "?s=18.0&w=168.0&n=22.0&e=172.0&max=10");
}

TEST_F(MusicMapScreenTest, ATapAwayFromThePinPopsTheCalloutOutAndATapOnThePinBringsItBack) {
  open();
  deliverFix(40.7, -74.0);
  letAnimationsEnd();
  const auto pin = screen->mapView()->annotations().at(0);
  const auto callout = screen->mapInfo();
  // The callout is a subview of the pin view, so it moves with the pin.
  EXPECT_EQ(callout->superview(), screen->draggablePinView());
  EXPECT_FALSE(callout->isHidden());
  EXPECT_EQ(screen->radarImage()->frame(), MusicMapViewController::kRadarFrame);

  // A tap on the callout (its pointer, which opens nothing) is the callout's: the pin stays selected.
  ui::tapWhereViewShows(*callout, {20, 150});
  EXPECT_FALSE(screen->mapView()->selectedAnnotations().empty());

  // A person's tap away from the pin, where only its ring is drawn, deselects it.
  const auto map = screen->mapView();
  // A point 30 above the map's bottom, away from the pin, must hit the map view itself.
  const auto away = ui::tapAtScreenPoint(ui::screenPointOf(*map, {40, map->bounds().height() - 30}));
  EXPECT_EQ(away.touchedView, map);
  EXPECT_TRUE(map->selectedAnnotations().empty());
  env.fastForwardBy(199ms);
  EXPECT_FALSE(callout->isHidden());
  env.fastForwardBy(1ms);
  // Hiding waits 200 ms after deselection.
  EXPECT_TRUE(callout->isHidden());

  // A tap on the pin selects it anew.
  const auto pinView = screen->draggablePinView();
  ui::tapAtScreenPoint(ui::screenPointOf(*pinView, {pinView->bounds().midX(), pinView->bounds().midY()}));
  EXPECT_EQ(map->selectedAnnotations(), std::vector{pin});
  EXPECT_FALSE(callout->isHidden());
  env.fastForwardBy(300ms);
  EXPECT_TRUE(callout->isUserInteractionEnabled());
  // 300 ms after reselection the callout takes touches again and is back at the identity
  // transform.
  EXPECT_EQ(callout->transform(), ui::AffineTransform::identity());
}

TEST_F(MusicMapScreenTest, EachCalloutRowKeepsItsPictureBesideItsLinesInsideTheRow) {
  answerTrendingWith("three");
  open();
  deliverFix(40.7, -74.0);
  letAnimationsEnd();
  const auto table = screen->mapInfo()->tableView();
  for (int row = 0; row < 3; ++row) {
    const auto cell = table->cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell && cell->imageView()->image()) << "row " << row;
    cell->layoutIfNeeded();
    const ui::Rect picture = cell->imageView()->frame();
    const ui::Rect title = cell->textLabel()->frame();
    // The picture lies within the row's height, and the title sits to its right and is at least
    // 150 points wide.
    EXPECT_GE(picture.y(), 0) << "row " << row;
    EXPECT_LE(picture.maxY(), cell->bounds().height()) << "row " << row;
    EXPECT_GE(title.x(), picture.maxX()) << "row " << row;
    EXPECT_GE(title.width(), 150) << "row " << row;
  }
}

TEST_F(MusicMapScreenTest, AFilledCalloutAboveThePin) {
  answerTrendingWith("three");
  open();
  deliverFix(40.7, -74.0);
  letAnimationsEnd();
  // Compared with the stored image map-filled-callout.
  EXPECT_TRUE(snapshot("map-filled-callout"));
}

}  // namespace
