/*
 * Drives the tour screens through a navigation stack and checks what their rows show, where their
 * buttons lead and what usage they report. Each test builds events with event(), which starts from
 * one full record and lays a test's changes over it, so a test names only the field it varies.
 * open() builds a fresh list controller, pushes it and returns the first row's cell, replacing
 * list and nav on each call. Tests then tap, advance the environment's clock and read opened URLs,
 * the presented controller or recorded usage events.
 */
#include "Classes/browse/TourViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Classes/browse/TourDetailViewController.h"
#include "Classes/browse/TourEventCell.h"
#include "Classes/model/TourEvent.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "tests/browse/BrowseTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

std::shared_ptr<TourEvent> event(ns::Value changes = ns::Value::object()) {
  ns::Value record = {{"eventid", 1},
                      {"eventname", "Ana Lark with Mira Vale at Salt & Pepper Hall at Night"},
                      {"eventurl", "https://tickets.example/event/1"},
                      {"venuename", "Salt & Pepper Hall"},
                      {"city", "Portland, OR, US"},
                      {"latitude", 45.523064},
                      {"longitude", -122.676483},
                      {"startdate", "2027-03-14T20:00:00+0000"}};
  // Each key in changes is laid over the base record before parsing, e.g. {{"eventname", "Ana
  // Lark"}} gives a second row that differs only in its name.
  record.update(changes);
  return TourEvent::initFromDictionary(record);
}

class TourScreenTest : public zarn::test::ScreenTest {
protected:
  std::shared_ptr<TourEventCell> open(std::vector<std::shared_ptr<TourEvent>> events) {
    list = TourViewController::create(std::move(events));
    list->setTitle("Ana Lark Tour Dates");
    nav = showInNavigation(list);
    // The cast gives null when the cell is not a TourEventCell, which
    // ARowShowsTheDatePerformersVenueAndCity asserts against before use.
    return std::dynamic_pointer_cast<TourEventCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  }
  std::shared_ptr<TourViewController> list;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(TourScreenTest, NoEventsShowAnEmptyBlackList) {
  open({});
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(snapshot("tour-empty", zarn::test::WithoutFrames));
}

TEST_F(TourScreenTest, ARowShowsTheDatePerformersVenueAndCity) {
  const auto cell = open({event(), event({{"eventname", "Ana Lark"}})});
  ASSERT_NE(cell, nullptr);
  // The detail label keeps only the performers: " at Salt & Pepper Hall at Night" is dropped from
  // the event name, while a name without that tail, as in the second row, shows whole.
  EXPECT_EQ(cell->detailTextLabel()->text(), "Ana Lark with Mira Vale");
  EXPECT_EQ(cell->venueNameLabel()->text(), "Salt & Pepper Hall");
  EXPECT_EQ(cell->locationNameLabel()->text(), "Portland, OR, US");
  const auto second = std::dynamic_pointer_cast<TourEventCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
  EXPECT_EQ(second->detailTextLabel()->text(), "Ana Lark");
  EXPECT_TRUE(snapshot("tour-rows"));
}

TEST_F(TourScreenTest, TheMapLinkEscapesTheVenueAndLeavesOutMissingCoordinates) {
  // With coordinates the query is the escaped venue name, "@", latitude and longitude; "&" becomes
  // %26 and spaces %20, so the ampersand cannot split the query.
  EXPECT_EQ(TourEventCell::mapsLink(*event()),
            "http://zarn-service.test/maps?q=Salt%20%26%20Pepper%20Hall@45.523064,-122.676483&z=14");
  // Zero for both coordinates counts as missing: the "@lat,lng" part is left out and only the name
  // and zoom remain.
  EXPECT_EQ(TourEventCell::mapsLink(*event({{"latitude", 0}, {"longitude", 0}})),
            "http://zarn-service.test/maps?q=Salt%20%26%20Pepper%20Hall&z=14");

  const auto cell = open({event()});
  ASSERT_TRUE(cell->openMapButton()->tap());
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), TourEventCell::mapsLink(*event()));
}

TEST_F(TourScreenTest, TicketsOpenInTheInAppBrowserAndAMissingLinkOpensNothing) {
  // A null eventurl still records click_buy_ticket, with an empty object, but presents nothing;
  // the one-second fast-forward lets any presentation finish before the check.
  auto cell = open({event({{"eventurl", nullptr}})});
  ASSERT_TRUE(cell->buyButton()->tap());
  env.fastForwardBy(1s);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_EQ(zarn::test::usageEvents("click_buy_ticket"), std::vector<ns::Value>{ns::Value::object()});

  // Calling open() again replaces list and nav; with a link the browser is presented and the usage
  // event carries it under eventUrl.
  cell = open({event()});
  ASSERT_TRUE(cell->buyButton()->tap());
  env.fastForwardBy(1s);
  EXPECT_NE(nav->presentedViewController(), nullptr);
  EXPECT_EQ(zarn::test::usageEvents("click_buy_ticket").back(),
            (ns::Value{{"eventUrl", "https://tickets.example/event/1"}}));
}

TEST_F(TourScreenTest, TheDetailScreenReportsEachOpeningAndBringsBackTheStatusBar) {
  auto& application = ui::Application::sharedApplication();
  // Hiding the status bar first shows that opening the detail screen itself brings it back.
  application.setStatusBarHidden(true);
  nav = showInNavigation(TourDetailViewController::create());
  EXPECT_FALSE(application.isStatusBarHidden());
  EXPECT_EQ(zarn::test::usageEvents("tour_details_open").size(), 1u);
  EXPECT_TRUE(snapshot("tour-detail", zarn::test::WithoutFrames));

  // Back from a screen pushed over it (one that hid the status bar): opened, and reported, again.
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  settle();
  // The pushed screen hides the bar; going Back must show it again and report a second
  // tour_details_open, so both happen on each appearance, not only the first.
  application.setStatusBarHidden(true);
  ASSERT_TRUE(tap("Back"));
  env.fastForwardBy(1s);
  EXPECT_EQ(zarn::test::usageEvents("tour_details_open").size(), 2u);
  EXPECT_FALSE(application.isStatusBarHidden());
}

}  // namespace
