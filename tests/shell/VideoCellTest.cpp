/*
 * Tests VideoCell's layout and behaviour by building cells with a fixed 320 by 85 frame, giving
 * them a Video entity and reading back label frames, visibility and texts. The video helper builds
 * an entity whose title and artist are fixed and whose view count and explicit and premiere flags
 * are chosen per case. laidOut creates a fresh cell, sets its frame, index text and entity in that
 * order, then forces layout, so every assertion reads final frames. Expected frames are derived
 * from a plain cell's subtitle layout rather than written out, so the tests check offsets from it.
 * RecordingDelegate logs each delegate callback as a string, so the order of calls can be
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/shell/VideoCell.h"
#include "platform/ui/Find.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::VideoCell;

// Title and artist are fixed, so only the view count and the two flags differ between cases; both
// flags default to false.
std::shared_ptr<Video> video(std::int64_t views, bool isExplicit = false, bool premiere = false) {
  auto v = std::make_shared<Video>();
  v->setTitle("Title");
  v->setArtist("Artist");
  v->setViewcount(views);
  v->setIsExplicit(isExplicit);
  v->setIsPremiere(premiere);
  return v;
}

class VideoCellTest : public zarn::test::EnvironmentTest {
protected:
  // A cell that is never laid out, used where only its accessory button and delegate wiring
  // matter.
  std::shared_ptr<VideoCell> cell = VideoCell::create(ui::TableViewCellStyle::Subtitle, "video");

  // An empty index is the default; the premiere test shows that this leaves the index badge out of
  // the image view.
  std::shared_ptr<VideoCell> laidOut(const std::shared_ptr<Video>& v, std::string index = {}) {
    auto c = VideoCell::create(ui::TableViewCellStyle::Subtitle, "video");
    c->setFrame(ui::Rect(0, 0, 320, 85));
    c->indexLabel()->setText(index);
    c->setEntity(v);
    // Forces the layout pass now, so the frames the tests read are final rather than pending.
    c->layoutIfNeeded();
    return c;
  }
};

TEST_F(VideoCellTest, CountLineAndExplicitTagByFrames) {
  // A row with no views and no tag keeps the subtitle layout: the frames the others start from.
  const auto plain = laidOut(video(0));
  const ui::Rect title = plain->textLabel()->frame();
  const ui::Rect artist = plain->detailTextLabel()->frame();
  ASSERT_GT(title.y(), 1);
  // d is the upward shift a count line causes: 9 points, capped so the title keeps at least 1
  // point above it; a title at y 12 gives d = 9, one at y 6 gives d = 5.
  const double d = std::min(9.0, title.y() - 1);
  EXPECT_TRUE(plain->viewCountLabel()->isHidden());
  EXPECT_TRUE(plain->explicitTag()->isHidden());

  {
    SCOPED_TRACE("1234567 views, explicit: the tag beside the count, centred on it");
    const auto c = laidOut(video(1234567, true));
    EXPECT_EQ(c->viewCountLabel()->text(), "1,234,567 views");
    // With a count shown, title and artist move up by d and grow 3 points to the left while
    // keeping their right edge.
    EXPECT_EQ(c->textLabel()->frame(), ui::Rect(title.x() - 3, title.y() - d, title.width() + 3, title.height()));
    EXPECT_EQ(c->detailTextLabel()->frame(),
              ui::Rect(artist.x() - 3, artist.y() - d, artist.width() + 3, artist.height()));
    const ui::Rect count = c->viewCountLabel()->frame();
    EXPECT_FALSE(c->viewCountLabel()->isHidden());
    // The count sits 2 points under the shifted artist, starts where the shifted text does, is 12
    // high and is as wide as the row minus 122.
    EXPECT_EQ(count, ui::Rect(title.x() - 3, artist.maxY() - d + 2, 320 - 122, 12));
    // The tag's x follows the measured width of the count text in bold 11 point, plus a 5 point
    // gap.
    const double w = ui::sizeWithFont("1,234,567 views", ui::Font::boldSystemFontOfSize(11)).width;
    EXPECT_EQ(c->explicitTag()->frame().x(), count.x() + w + 5);
    EXPECT_EQ(c->explicitTag()->center().y, count.midY());
    EXPECT_FALSE(c->explicitTag()->isHidden());
  }
  {
    SCOPED_TRACE("0 views, explicit: lines up 9, the tag 2 under the artist");
    const auto c = laidOut(video(0, true));
    EXPECT_TRUE(c->viewCountLabel()->isHidden());
    // Without a count the shift is the full 9, and the labels keep their x and width, unlike in
    // the case with a count.
    EXPECT_EQ(c->textLabel()->frame(), title.offsetBy(0, -9));
    EXPECT_EQ(c->detailTextLabel()->frame(), artist.offsetBy(0, -9));
    // The tag takes the count's place: at the text's x, 2 points under the shifted artist.
    EXPECT_EQ(c->explicitTag()->frame().origin, (ui::Point{title.x(), artist.maxY() - 9 + 2}));
  }
  {
    SCOPED_TRACE("a count too long for one line: the tag under it, everything up by up to 5");
    const std::int64_t views = 9223372036854775807;  // past 32 bits
    const auto c = laidOut(video(views, true));
    EXPECT_EQ(c->viewCountLabel()->text(), "9,223,372,036,854,775,807 views");
    const double w = ui::sizeWithFont(c->viewCountLabel()->text(), ui::Font::boldSystemFontOfSize(11)).width;
    // Checks the premise of this case: count width, tag width, 10 and 122 together exceed the 320
    // row, so the tag cannot fit beside the count.
    ASSERT_GT(w + c->explicitTag()->frame().width() + 10 + 122, 320);
    // e is the extra lift for the second line, at most 5 and capped so that after both shifts the
    // title still sits at least 1 point down.
    const double e = std::min(5.0, title.y() - d - 1);
    EXPECT_EQ(c->textLabel()->frame().y(), title.y() - d - e);
    const ui::Rect count = c->viewCountLabel()->frame();
    EXPECT_EQ(count.y(), artist.maxY() - d + 2 - e);
    // The wrapped tag starts at the count's bottom-left corner.
    EXPECT_EQ(c->explicitTag()->frame().origin, (ui::Point{count.x(), count.maxY()}));
  }
}

TEST_F(VideoCellTest, PremiereTagSitsAfterTheIndexBadgeWhenThereIsOne) {
  const auto premiere = laidOut(video(5, false, true));
  EXPECT_EQ(premiere->label()->text(), "PREMIERE");
  EXPECT_EQ(premiere->label()->superview(), premiere->imageView());
  // With no index badge the premiere tag starts at the image view's left edge.
  EXPECT_EQ(premiere->label()->frame().origin, (ui::Point{0, 52}));
  EXPECT_EQ(premiere->indexLabel()->superview(), nullptr);

  const auto ranked = laidOut(video(5, false, true), "7");
  EXPECT_EQ(ranked->indexLabel()->superview(), ranked->imageView());
  // The badge is 18 by 18; the tag starts 3 points after it, at x 21, and is as wide as its text
  // plus 10.
  EXPECT_EQ(ranked->indexLabel()->frame(), ui::Rect(0, 52, 18, 18));
  const double width = ui::sizeWithFont("PREMIERE", ranked->label()->font()).width + 10;
  EXPECT_EQ(ranked->label()->frame(), ui::Rect(21, 52, width, 18));

  // Reused for a video that is no premiere: the tag goes.
  ranked->setEntity(video(5));
  // Setting a non-premiere entity detaches the tag, so a reused cell does not keep it.
  EXPECT_EQ(ranked->label()->superview(), nullptr);
}

TEST_F(VideoCellTest, HighlightShowsThePlayMarkAndEditingHidesTheCount) {
  const auto c = laidOut(video(10));
  EXPECT_TRUE(c->playOverlayView()->isHidden());
  // The play overlay takes the same frame the thumbnail is checked for in the picture-size test.
  EXPECT_EQ(c->playOverlayView()->frame(), ui::Rect(4, 6, 122, 70));
  c->setHighlighted(true, false);
  EXPECT_FALSE(c->playOverlayView()->isHidden());
  // Highlighting also sets both badges to the shared badge colour.
  EXPECT_EQ(c->indexLabel()->backgroundColor(), zarn::CellBase::badgeColour());
  EXPECT_EQ(c->label()->backgroundColor(), zarn::CellBase::badgeColour());
  c->setHighlighted(false, false);
  EXPECT_TRUE(c->playOverlayView()->isHidden());

  c->setEditing(true, false);
  // Editing fades the count to alpha 0 and ending editing restores 1.
  EXPECT_EQ(c->viewCountLabel()->alpha(), 0);
  c->setEditing(false, false);
  EXPECT_EQ(c->viewCountLabel()->alpha(), 1);
}

TEST_F(VideoCellTest, NoEntityKeepsTheLabelsAndClearsTheThumbnail) {
  const auto c = laidOut(video(3));
  c->actualImageView()->setImage(ui::Image::imageNamed("placeholder.png"));
  // A null entity clears only the thumbnail; the texts from the earlier entity stay.
  c->setEntity(nullptr);
  EXPECT_EQ(c->textLabel()->text(), "Title");
  EXPECT_EQ(c->actualImageView()->image(), nullptr);
}

TEST_F(VideoCellTest, APictureOfAnotherSizeMovesNoTextWheneverItArrives) {
  // Screens that load the picture into the standard image view (the artist page, search) get it
  // at the size the service sent, not the thumbnail's.
  const auto placeholder = laidOut(video(1234567));
  const ui::Rect title = placeholder->textLabel()->frame();
  const ui::Rect artist = placeholder->detailTextLabel()->frame();
  // Precondition: with the placeholder thumbnail the text starts at x 139.
  ASSERT_EQ(title.x(), 139);
  // The sizes cover a picture wider, one larger, and one smaller than the thumbnail frame.
  for (const ui::Size picture : {ui::Size{200, 100}, ui::Size{244, 140}, ui::Size{61, 35}}) {
    SCOPED_TRACE(::testing::Message() << picture.width << " x " << picture.height);
    const auto before = laidOut(video(1234567));
    before->imageView()->setImage(ui::Image::imageWithSize(picture));
    before->setNeedsLayout();  // arrived after the row was laid out; the next pass (a scroll)
    before->layoutIfNeeded();
    // This cell gets its picture before its first layout, and the one above after it; both must
    // match the placeholder layout.
    auto after = VideoCell::create(ui::TableViewCellStyle::Subtitle, "video");
    after->setFrame(ui::Rect(0, 0, 320, 85));
    after->setEntity(video(1234567));
    after->imageView()->setImage(ui::Image::imageWithSize(picture));  // arrived first
    after->layoutIfNeeded();
    for (const auto& c : {before, after}) {
      EXPECT_EQ(c->textLabel()->frame(), title);
      EXPECT_EQ(c->detailTextLabel()->frame(), artist);
      EXPECT_EQ(c->imageView()->frame(), ui::Rect(4, 6, 122, 70));
    }
  }
}

// Records each callback by name so a test can compare the order of calls.
struct RecordingDelegate : zarn::VideoCellDelegate {
  std::vector<std::string> heard;
  void videoCellAddToPlaylistPressed(VideoCell&) override { heard.push_back("pressed"); }
  void videoCellVideoAddedToUserPlaylist() override { heard.push_back("user"); }
  void videoCellVideoAddedToSocialPlaylist() override { heard.push_back("social"); }
  void videoCellVideoAddedToNewPlaylist() override { heard.push_back("new"); }
};

TEST_F(VideoCellTest, TheButtonAndTheStoreReportsReachALiveDelegateOnly) {
  // The accessory view is the disclosure button, 26 by 82.
  EXPECT_EQ(cell->accessoryView(), cell->disclosureButton());
  EXPECT_EQ(cell->disclosureButton()->frame().size, (ui::Size{26, 82}));
  auto delegate = std::make_shared<RecordingDelegate>();
  cell->setDelegate(delegate);
  cell->disclosureButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // These three playlist-manager reports are forwarded to the delegate in the order they are
  // called.
  cell->playlistManagerAddedVideoToUserPlaylist();
  cell->playlistManagerAddedVideoToSocialPlaylist();
  cell->playlistManagerAddedVideoToNewPlaylist();
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"pressed", "user", "social", "new"}));

  delegate.reset();  // the row does not keep it
  // The cell holds its delegate weakly, so releasing the test's pointer ends it.
  EXPECT_TRUE(cell->delegate().expired());
  // With the delegate gone, a tap must complete without a callback; nothing records it, so only a
  // clean return is checked.
  cell->disclosureButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

TEST_F(VideoCellTest, TheAddButtonIsReachedByItsName) {
  auto row = laidOut(video(12));
  auto delegate = std::make_shared<RecordingDelegate>();
  row->setDelegate(delegate);
  const auto window = zarn::test::showOnScreen(row);
  // The button is found and tapped by its accessibility name on a shown window.
  EXPECT_TRUE(ui::tapShowing("Add to playlist"));
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"pressed"});
}

}  // namespace
