/*
 * Checks PlaylistCell, a 320 by 85 subtitle row that shows a Playlist's title, its video count and
 * a thumbnail. Each test builds playlists from JSON through the playlist helper and passes them to
 * setEntity. The tests then check the label texts, that the thumbnail view is replaced only when a
 * different playlist arrives, and how layout shifts the labels compared with a plain cell set up
 * the same way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/model/Playlist.h"
#include "Classes/shell/PlaylistCell.h"
#include "platform/foundation/JSON.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::PlaylistCell;

// The JSON is built by concatenation, so the title serves as both id and title and must hold no
// quote or backslash; the count goes in as a bare number, letting values past 32 bits reach the
// parser.
std::shared_ptr<Playlist> playlist(const std::string& title, long long count) {
  return Playlist::initFromDictionary(ns::Value::parse(R"({"id": ")" + title + R"(", "title": ")" + title +
                                                       R"(", "videocount": )" + std::to_string(count) + "}"));
}

class PlaylistCellTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<PlaylistCell> cell = PlaylistCell::create(ui::TableViewCellStyle::Subtitle, "playlist");
  PlaylistCellTest() { cell->setFrame(ui::Rect(0, 0, 320, 85)); }
};

TEST_F(PlaylistCellTest, ShowsTitleAndVideoCountInSingularOrPlural) {
  struct Case {
    long long count;
    std::string shown;
  };
  // Covers the singular, zero taking the plural, and a count above the signed 32-bit range that
  // must print in full.
  const std::vector<Case> cases = {{1, "1 Video"}, {0, "0 Videos"}, {3000000000LL, "3000000000 Videos"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    cell->setEntity(playlist("Road trip", c.count));
    EXPECT_EQ(cell->textLabel()->text(), "Road trip");
    EXPECT_EQ(cell->detailTextLabel()->text(), c.shown);
  }
}

TEST_F(PlaylistCellTest, EachNewPlaylistGetsAFreshThumbnailBehindTheBadgesAndTheSameOneChangesNothing) {
  auto first = playlist("A", 2);
  cell->setEntity(first);
  auto thumbnail = cell->actualImageView();
  ASSERT_NE(thumbnail, nullptr);
  // The thumbnail lives inside the cell's imageView and comes first among its subviews, so the
  // badges drawn later stay in front of it.
  EXPECT_EQ(thumbnail->frame(), ui::Rect(0, 0, 122, 70));
  EXPECT_EQ(thumbnail->superview(), cell->imageView());
  EXPECT_EQ(cell->imageView()->subviews().front(), thumbnail);

  // Setting the very same shared pointer again must leave the thumbnail view untouched.
  cell->setEntity(first);
  EXPECT_EQ(cell->actualImageView(), thumbnail);

  // A different playlist replaces the view and detaches the old one, so imageView still holds
  // exactly one.
  cell->setEntity(playlist("B", 2));
  EXPECT_NE(cell->actualImageView(), thumbnail);
  EXPECT_EQ(thumbnail->superview(), nullptr);
  EXPECT_EQ(cell->imageView()->subviews().size(), 1u);
}

TEST_F(PlaylistCellTest, LayoutWidensTheTextsLeftAndPutsTheBadgeOnTheThumbnail) {
  // The same row laid out by the plain cell, for the frames the playlist row starts from.
  auto plain = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "plain");
  plain->setFrame(ui::Rect(0, 0, 320, 85));
  // The plain cell gets the same accessory, placeholder image, fonts and texts, so its label
  // frames are the baseline for the widened ones.
  plain->setAccessoryView(ui::ImageView::create(ui::Rect(0, 0, 8, 12)));
  plain->imageView()->setImage(ui::Image::imageNamed("placeholder.png"));
  plain->textLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
  plain->detailTextLabel()->setFont(ui::Font::boldSystemFontOfSize(11));
  plain->textLabel()->setText("A");
  plain->detailTextLabel()->setText("2 Videos");
  plain->layoutIfNeeded();

  cell->setEntity(playlist("A", 2));
  cell->layoutIfNeeded();
  // Moves the left edge 3 points left and keeps the right edge: a label at x 100, width 150,
  // becomes x 97, width 153.
  const auto widened = [](ui::Rect r) { return ui::Rect(r.x() - 3, r.y(), r.width() + 3, r.height()); };
  EXPECT_EQ(cell->textLabel()->frame(), widened(plain->textLabel()->frame()));
  EXPECT_EQ(cell->detailTextLabel()->frame(), widened(plain->detailTextLabel()->frame()));
  // The index badge is an 18-point square on the left edge, 44 points down.
  EXPECT_EQ(cell->indexLabel()->frame(), ui::Rect(0, 44, 18, 18));

  cell->setHighlighted(true, false);
  // While highlighted, the badge background stays the shared CellBase badge colour.
  EXPECT_EQ(cell->indexLabel()->backgroundColor(), zarn::CellBase::badgeColour());
}

}  // namespace
