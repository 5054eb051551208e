/*
 * Checks how a CarouselTile turns an entry's primary and secondary text into a header pill, an
 * artist line and a song line, and how the ZarnArrowLabel pill sizes and draws itself. tileShowing
 * sets the entry and forces layout, after which the tests read the labels' text, colours, fonts
 * and frames. Device profiles switch between phone and tablet metrics. The pill's drawing is
 * checked through its recorded primitives.
 */
#include "Classes/browse/CarouselTile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/browse/ZarnArrowLabel.h"
#include "Classes/interface/ColorHelpers.h"
#include "Classes/model/Carousel.h"
#include "platform/ui/Device.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"
#include "tests/support/TestEnvironment.h"

namespace carousel_tile_test {

namespace {

// Passing nullopt leaves the secondary_text key out of the record entirely, rather than setting it
// to an empty string.
std::shared_ptr<Carousel> entry(const std::string& primary, std::optional<std::string> secondary = "A song") {
  ns::Value record = {{"primary_text", primary}};
  if (secondary) record["secondary_text"] = *secondary;
  return Carousel::initFromDictionary(record);
}

class CarouselTileTest : public zarn::test::EnvironmentTest {
protected:
  // Layout runs before the tile is returned, so its labels already hold the text and frames
  // derived from the entry.
  std::shared_ptr<CarouselTile> tileShowing(std::shared_ptr<Carousel> shown, ui::Rect frame = {0, 0, 320, 180}) {
    auto tile = CarouselTile::create(frame);
    tile->setCarousel(std::move(shown));
    tile->layoutIfNeeded();
    return tile;
  }
};

// The header is the text before the ": " or " - " separator, upper-cased for the pill. Its first
// word picks the fill and text colours regardless of case. An unknown first word, such as New, or
// an empty one falls back to the grey pair.
TEST_F(CarouselTileTest, TheHeadersFirstWordColoursThePill) {
  struct Case {
    std::string primary;
    std::string pillText;
    std::string fill;
    std::string text;
  };
  const std::vector<Case> table = {
      {"live: Ana Lark", "LIVE", "03cfeb", "124f69"},
      {"Exclusive Premiere: Ana Lark", "EXCLUSIVE PREMIERE", "36ffa3", "124f69"},
      {"Featured - Ana Lark", "FEATURED", "f90094", "7a014f"},
      {" Premiere: Ana Lark", " PREMIERE", "bababd", "555468"},  // the compare word is empty
      {"New Music: Ana Lark", "NEW MUSIC", "bababd", "555468"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.primary);
    const auto pill = tileShowing(entry(row.primary))->arrowLabel();
    EXPECT_EQ(pill->text(), row.pillText);
    EXPECT_EQ(pill->arrowColor(), zarn::colorFromHex(row.fill));
    EXPECT_EQ(pill->textColor(), zarn::colorFromHex(row.text));
    // Any header, even one with an unknown first word, gives the pill a non-zero width.
    EXPECT_GT(pill->frame().width(), 0);
  }
}

TEST_F(CarouselTileTest, WithoutHeaderThePillGoesAndTheArtistLineHoldsTheWholeText) {
  // With no separator, the whole primary text becomes the artist. The pill frame collapses to
  // empty but keeps the grey default colour, and the missing secondary text leaves the song line
  // empty.
  const auto tile = tileShowing(entry("Ana Lark", std::nullopt));
  EXPECT_EQ(tile->arrowLabel()->frame(), ui::Rect());
  EXPECT_EQ(tile->arrowLabel()->arrowColor(), zarn::colorFromHex("bababd"));
  EXPECT_EQ(tile->artistLabel()->text(), "Ana Lark");
  EXPECT_EQ(tile->songLabel()->text(), "");
  // The lines sit at the bottom left: the song 10 pt above the edge, the artist 3 pt above it.
  const ui::Rect song = tile->songLabel()->frame();
  const ui::Rect artist = tile->artistLabel()->frame();
  EXPECT_EQ(song.x(), 15);
  EXPECT_EQ(song.maxY(), 170);
  EXPECT_EQ(artist.x(), 14);
  // Using the song's measured height keeps this check valid whatever line height the song font
  // produces.
  EXPECT_EQ(artist.maxY(), 180 - 13 - song.height());
}

TEST_F(CarouselTileTest, ThePillNeedsItsMarginsAndArrowEvenWithoutText) {
  // An empty pill still needs 20 × 5 on a phone and 30 × 10 on a tablet.
  EXPECT_EQ(ZarnArrowLabel::create()->requiredSize(), ui::Size(20, 5));
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at2());
  EXPECT_EQ(ZarnArrowLabel::create()->requiredSize(), ui::Size(30, 10));
}

TEST_F(CarouselTileTest, ATooWideArtistLineShrinksInBoldOnATabletDownToSixteenAndNeverOnAPhone) {
  // On a phone the wrapped line is at most W - 30 wide, so it always fits.
  const auto phone = tileShowing(entry("Live: " + std::string(120, 'W')));
  // On a phone, the artist keeps the black face at 24 pt however long the name is.
  EXPECT_EQ(phone->artistLabel()->font(), ui::Font::fontWithName("ProximaNovaA-Black", 24));

  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at2());
  // A tile so narrow that one letter fills the line at every size.
  const auto narrow = tileShowing(entry("Live: W"), {0, 0, 50, 433});
  // When nothing fits, shrinking stops at 16 pt and the face switches from black to bold.
  EXPECT_EQ(narrow->artistLabel()->font(), ui::Font::fontWithName("ProximaNovaA-Bold", 16));
  const auto fits = tileShowing(entry("Live: Ana"), {0, 0, 768, 433});
  // A short name on a full-width tablet tile keeps the unshrunk tablet size of 46 pt in the black
  // face.
  EXPECT_EQ(fits->artistLabel()->font(), ui::Font::fontWithName("ProximaNovaA-Black", 46));
}

TEST_F(CarouselTileTest, OnlyANewEntryObjectIsLaidOutAgain) {
  const auto shown = entry("Live: Ana Lark");
  const auto tile = tileShowing(shown);
  tile->artistLabel()->setText("changed by hand");
  // setCarousel compares by object identity: the same shared pointer skips relayout, so the hand
  // edit survives. An equal but new entry is laid out afresh.
  tile->setCarousel(shown);
  tile->layoutIfNeeded();
  EXPECT_EQ(tile->artistLabel()->text(), "changed by hand");
  tile->setCarousel(entry("Live: Ana Lark"));
  tile->layoutIfNeeded();
  EXPECT_EQ(tile->artistLabel()->text(), "Ana Lark");
}

TEST_F(CarouselTileTest, ThePillDrawsOneClosedShapeAndItsTextInside) {
  // A 60 × 20 pill on the default phone profile. No arrow colour is set, so the fill checked below
  // is the label's own default.
  auto pill = ZarnArrowLabel::create({0, 0, 60, 20});
  pill->setText("LIVE");
  pill->setTextColor(ui::Color::whiteColor());
  pill->displayIfNeeded();
  const auto& drawn = pill->recordedDrawing().primitives();
  // Exactly two primitives are drawn: one filled path that starts at (0, 5) and ends with Close,
  // then the text.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].kind, ui::DrawingPrimitive::Kind::FillPath);
  EXPECT_EQ(drawn[0].color, ui::Color::rgb(1, 0, 49.0 / 255));
  const auto& elements = drawn[0].path.elements();
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements.front().points.front(), ui::Point(0, 5));
  EXPECT_EQ(elements.back().kind, ui::BezierPath::ElementKind::Close);
  const ui::Rect shape = drawn[0].path.bounds();
  // The shape starts at the origin and spans the full 20 pt height.
  EXPECT_EQ(shape.origin, ui::Point(0, 0));
  EXPECT_EQ(shape.maxY(), 20);
  EXPECT_GT(shape.maxX(), 60 - 5);  // the arrow's point reaches into the last 5 points
  EXPECT_EQ(drawn[1].kind, ui::DrawingPrimitive::Kind::Text);
  EXPECT_EQ(drawn[1].text, "LIVE");
  // The text rect starts at (5.5, 3.5), and its width is 60 − 5 − 15 = 40.
  EXPECT_EQ(drawn[1].rect, ui::Rect(5.5, 3.5, 60 - 5 - 15, 15));  // margin 2.5, one point lower on a phone
}

}  // namespace

}  // namespace carousel_tile_test
