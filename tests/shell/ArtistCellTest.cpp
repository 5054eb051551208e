/*
 * Checks ArtistCell in a 320-by-85 Subtitle cell: the name in the text label, an empty detail
 * label and the thumbnail frame. It also checks an on-tour badge placed inside the thumbnail with
 * a rotated ON TOUR caption, and an arrow accessory. A reused cell drops the badge for an artist
 * not on tour, and keeps its arrow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "Classes/model/Artist.h"
#include "Classes/shell/ArtistCell.h"
#include "platform/foundation/JSON.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::ArtistCell;

// Builds an Artist from JSON text that uses name as both id and name. name is spliced in
// unescaped, so it must not contain quotes or backslashes.
std::shared_ptr<Artist> artist(const std::string& name, bool onTour) {
  return Artist::initFromDictionary(ns::Value::parse(R"({"id": ")" + name + R"(", "name": ")" + name +
                                                     R"(", "on_tour": )" + (onTour ? "true" : "false") + "}"));
}

class ArtistCellTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ArtistCell> cell = ArtistCell::create(ui::TableViewCellStyle::Subtitle, "artist");
  ArtistCellTest() { cell->setFrame(ui::Rect(0, 0, 320, 85)); }
};

TEST_F(ArtistCellTest, TouringArtistGetsTheBadgeInTheThumbnailsLowerLeftCorner) {
  cell->setEntity(artist("Nova", true));
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->textLabel()->text(), "Nova");
  EXPECT_EQ(cell->detailTextLabel()->text(), "");
  EXPECT_EQ(cell->imageView()->frame(), ui::Rect(4, 6, 122, 70));
  ASSERT_EQ(cell->onTourTag()->superview(), cell->imageView());
  EXPECT_EQ(cell->onTourTag()->frame(), ui::Rect(0, 30, 40, 40));

  auto caption = std::dynamic_pointer_cast<ui::Label>(cell->onTourTag()->viewWithTag(ArtistCell::kOnTourCaptionTag));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "ON TOUR");
  // The caption is rotated by a quarter of pi, 45 degrees, and then translated by (-6, 6).
  EXPECT_EQ(caption->transform(), ui::AffineTransform::makeRotation(std::numbers::pi / 4).translate(-6, 6));

  auto arrow = std::dynamic_pointer_cast<ui::ImageView>(cell->accessoryView());
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->frame().size, (ui::Size{8, 12}));
}

TEST_F(ArtistCellTest, ReusedForAnArtistNotOnTourTheRowDropsTheBadge) {
  cell->setEntity(artist("Nova", true));
  const auto arrow = cell->accessoryView();
  cell->setEntity(artist("Quiet", false));
  EXPECT_EQ(cell->onTourTag()->superview(), nullptr);
  EXPECT_EQ(cell->textLabel()->text(), "Quiet");
  EXPECT_EQ(cell->accessoryView(), arrow);

  // The index badge joins the thumbnail only when a screen gave it text.
  EXPECT_EQ(cell->indexLabel()->superview(), nullptr);
  // Setting the label's text before setEntity is what makes the badge join the thumbnail.
  cell->indexLabel()->setText("3");
  cell->setEntity(artist("Nova", true));
  EXPECT_EQ(cell->indexLabel()->superview(), cell->imageView());
}

}  // namespace
