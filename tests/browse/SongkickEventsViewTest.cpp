#include "Classes/browse/SongkickEventsView.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Find.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace songkick_events_test {

// The test clock stands at 2026-01-01 12:00 UTC, in the time zone UTC.
ns::Value feed() {
  return ns::Value::array({
      // The exact time wins over the day, read in the device's zone: the evening before.
      {{"displayName", "Ana Lark with Mira Vale at Salt Hall at Dusk"},
       {"start", {{"date", "2026-03-14"}, {"datetime", "2026-03-14T00:30:00+0100"}}},
       {"venue", {{"displayName", "Salt Hall"}}},
       {"location", {{"city", "Portland, OR, US"}, {"lat", 45.523064}, {"lng", -122.676483}}}},
      {{"displayName", "Milo Reyes"},
       {"start", {{"date", "2026-02-01"}, {"datetime", nullptr}}},
       {"venue", {{"displayName", "The Foundry"}}},
       {"location", {{"city", "Leeds, UK"}, {"lat", 53.8}, {"lng", -1.55}}}},
      // Already played: no tickets.
      {{"displayName", "The Quiet Hours at Pier 9"},
       {"start", {{"date", "2025-11-02"}}},
       {"venue", {{"displayName", "Pier 9"}}},
       {"location", {{"city", "Oslo, NO"}, {"lat", 59.91}, {"lng", 10.75}}}},
      // A record with neither a date it can read nor a place: a row of what there is.
      {{"displayName", "Paper Crowns"}, {"start", {{"date", "soon"}}}, {"venue", "TBA"}},
  });
}

class SongkickEventsViewTest : public zarn::test::ScreenTest {
protected:
  SongkickEventsViewTest() {
    events->setEvents(feed());
    events->layoutIfNeeded();
    settle();
  }
  std::shared_ptr<SongkickEventsView> events = SongkickEventsView::create(ui::Rect(0, 20, 320, 240));
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(events);
};

TEST_F(SongkickEventsViewTest, EachEventIsARowWithItsPlaceAndOnlyThoseToComeOfferTickets) {
  EXPECT_TRUE(snapshot(events, "songkick-events"));

  // The ticket buttons are pictures a finger finds by their label; each is tagged with its event's index.
  EXPECT_EQ(ui::touchablesShowing("Buy Tickets").size(), 2u);
  ASSERT_TRUE(tapTagged(1));
  EXPECT_NE(said().find("Buy Tickets"), std::string::npos) << said();
  EXPECT_TRUE(ui::Application::sharedApplication().openedURLs().empty());
}

TEST_F(SongkickEventsViewTest, TheRowsScrollAndALaterLayoutPassAddsNoMore) {
  const auto before = events->subviews().size();
  const ui::Size content = events->contentSize();
  ASSERT_GT(content.height, events->frame().height());

  ASSERT_TRUE(drag({160, 240}, {160, 60}));
  EXPECT_GT(events->contentOffset().y, 0);
  // A later layout pass (a rotation, a scroll) keeps the rows it made and adds none.
  events->setNeedsLayout();
  events->layoutIfNeeded();
  EXPECT_EQ(events->subviews().size(), before);
  EXPECT_EQ(events->contentSize(), content);
}

}  // namespace songkick_events_test
