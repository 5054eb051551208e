/*
 * Tests two map pin views shown on screen. A video pin is hit only where it stands and redraws
 * when given a new annotation. A claiming pin receives a tap anywhere on its map. Pins is the map
 * delegate that decides which view to make. showPin sets the region, puts the map in a window,
 * adds one annotation and settles, then returns that annotation's view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/browse/VideoAnnotationView.h"
#include "Classes/browse/ZZPinAnnotationView.h"
#include "platform/ui/MapView.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace annotation_views_test {

enum class Pin { Video, Claiming };

// A map that shows its annotations with one kind of pin.
class Pins : public ui::MapViewDelegate {
public:
  explicit Pins(Pin kind) : kind_(kind) {}
  std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
      ui::MapView&, const std::shared_ptr<ui::Annotation>& annotation) override {
    if (kind_ == Pin::Claiming) return ZZPinAnnotationView::create(ui::Rect(0, 0, 32, 39));
    return VideoAnnotationView::create(annotation, "video");
  }

private:
  Pin kind_;
};

class AnnotationViewsTest : public zarn::test::ScreenTest {
protected:
  // The map fills the screen over one degree around New York: the centre is at (160, 240).
  std::shared_ptr<ui::AnnotationView> showPin(Pin kind, ui::Coordinate at) {
    // The delegate is stored in the fixture, so it lives for the whole test.
    pins = std::make_shared<Pins>(kind);
    map->setDelegate(pins);
    // The map is centred on the pin's default coordinate with a one-degree span, so that
    // coordinate falls at the screen centre (160, 240).
    map->setRegion({{40.7, -74}, 1, 1});
    window = zarn::test::showOnScreen(map);
    map->addAnnotation(std::make_shared<ui::Annotation>(at));
    // Settling lets the map create and draw the pin before it is returned.
    settle();
    return map->viewForAnnotation(*map->annotations().back());
  }

  std::shared_ptr<ui::MapView> map = ui::MapView::create(ui::Rect(0, 0, 320, 480));
  std::shared_ptr<Pins> pins;
  std::shared_ptr<ui::Window> window;
};

TEST_F(AnnotationViewsTest, AVideoPinIsReachedWhereItStandsAndRedrawnForEachAnnotationItIsGiven) {
  const auto pin = showPin(Pin::Video, {40.7, -74});
  ASSERT_NE(std::dynamic_pointer_cast<VideoAnnotationView>(pin), nullptr);
  EXPECT_FALSE(pin->needsDisplay());
  ASSERT_TRUE(tapAt({160, 240}));
  // said() names the view that received the tap.
  EXPECT_EQ(said(), "tapped 160 240: VideoAnnotationView");
  ASSERT_TRUE(tapAt({20, 400}));
  EXPECT_EQ(said(), "tapped 20 400: ui::MapView");

  // Given another annotation where it stands, it is drawn again.
  const auto next = std::make_shared<ui::Annotation>(ui::Coordinate{40.45, -74.25}, "Next");
  pin->setAnnotation(next);
  EXPECT_EQ(pin->annotation(), next);
  // Setting an annotation marks the pin for redisplay, and settling clears the mark.
  EXPECT_TRUE(pin->needsDisplay());
  settle();
  EXPECT_FALSE(pin->needsDisplay());
}

TEST_F(AnnotationViewsTest, AClaimingPinTakesATouchAnywhereOnItsMap) {
  const auto pin = showPin(Pin::Claiming, {40.7, -74});
  ASSERT_NE(std::dynamic_pointer_cast<ZZPinAnnotationView>(pin), nullptr);
  // The frame is centred on the coordinate: 160 - 32 / 2 = 144 and 240 - 39 / 2 = 220.5.
  EXPECT_EQ(pin->frame(), ui::Rect(144, 220.5, 32, 39));
  // Taps far from the pin, in the corners, still reach it.
  for (const ui::Point far : {ui::Point{160, 240}, ui::Point{5, 5}, ui::Point{310, 470}}) {
    ASSERT_TRUE(tapAt(far));
    EXPECT_TRUE(said().ends_with(": ZZPinAnnotationView")) << said();
  }
}

}  // namespace annotation_views_test
