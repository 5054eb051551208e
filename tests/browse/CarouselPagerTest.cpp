/*
 * Checks the carousel pager through its public calls. A helper builds a CarouselView with a page
 * control and an info view, adds the entries and lays them out. The tests then drive its
 * auto-scroll timer, tap handling, info overlay and hand-off to the home screen. A tap is
 * simulated by moving a page's first gesture recognizer straight to Ended, and settle() lets the
 * resulting work run. The tests then read back recorded touches, usage events, navigator calls,
 * alerts and logs.
 */
#include "Classes/browse/CarouselView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Classes/browse/CarouselInfoView.h"
#include "Classes/browse/CarouselItem.h"
#include "Classes/browse/ZarnHomeViewController.h"
#include "Classes/model/Carousel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Device.h"
#include "platform/ui/Drawing.h"
#include "tests/browse/BrowseTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

// Builds an entry the way a service reply would, with a fixed secondary text. The tests expect the
// text after the "Live: " header to come back as the artist.
std::shared_ptr<Carousel> entry(const std::string& primary, const std::string& actionUrl) {
  return Carousel::initFromDictionary(
      {{"primary_text", primary}, {"secondary_text", "A song"}, {"action_url", actionUrl}});
}

// Records the artist of each item the pager reports as touched, or "(none)" when the entry has
// none, so a test can compare the whole sequence in order.
class TouchRecorder : public CarouselViewUserTouchDelegate {
public:
  std::vector<std::string> touched;
  void fromTheCarouselViewTheUserTouchedScreenForCaroiuselItem(CarouselItem& item) override {
    touched.push_back(item.carouselItem()->artist().value_or("(none)"));
  }
};

class CarouselPagerTest : public zarn::test::ScreenTest {
protected:
  // A pager of the entries, three pages wide, its page control on the first page.
  void makePager(const std::vector<std::shared_ptr<Carousel>>& entries) {
    pager = CarouselView::create({0, 0, 320, 180});
    auto dots = ui::PageControl::create();
    dots->setNumberOfPages(static_cast<int>(entries.size()));
    pager->setPageControl(dots);
    pager->setInfoView(CarouselInfoView::create({0, 0, 320, 100}));
    for (const auto& shown : entries) pager->addCarouselItem(shown);
    // Lays the pages out holding page 0 in view. With three entries, the auto-scroll test expects
    // subview 1 at x = 320 and content five page widths wide.
    pager->rearrangeCarouselItemsAndHoldPageIntoView(0);
  }
  // Pages are read back by position among the pager's subviews: at() throws past the end, and a
  // subview that is not a CarouselItem casts to null.
  std::shared_ptr<CarouselItem> page(std::size_t index) {
    return std::dynamic_pointer_cast<CarouselItem>(pager->subviews().at(index));
  }
  void tapEndedOnly(std::size_t index) {
    // Skips Began and goes straight to Ended, so the pager must act on a tap reported only by its
    // end.
    page(index)->gestureRecognizers().front()->transitionTo(ui::GestureRecognizer::State::Ended);
    settle();
  }

  std::shared_ptr<CarouselView> pager;
};

// The period is four seconds: at 3.9 s the offset is still 0. After setCurrentIndex(1), the next
// tick lands at 960, which is (1 + 2) × 320, the same index-plus-two rule as the first tick.
TEST_F(CarouselPagerTest, AutoScrollMovesEveryFourSecondsUntilStopped) {
  makePager({entry("Live: A", "zarn://tv"), entry("Live: B", "zarn://tv"), entry("Live: C", "zarn://tv")});
  EXPECT_EQ(page(1)->frame(), ui::Rect(320, 0, 320, 180));
  EXPECT_EQ(pager->contentSize(), ui::Size(320 * 5, 180));
  pager->startAutoScroll();
  env.fastForwardBy(3900ms);
  EXPECT_EQ(pager->contentOffset().x, 0);
  env.fastForwardBy(100ms);
  EXPECT_EQ(pager->contentOffset().x, 640);  // page currentIndex + 2
  pager->setCurrentIndex(1);
  env.fastForwardBy(4s);
  EXPECT_EQ(pager->contentOffset().x, 960);
  // Once stopped, eight more seconds leave the offset unchanged even though the index moved to 2.
  pager->stopAutoScroll();
  pager->setCurrentIndex(2);
  env.fastForwardBy(8s);
  EXPECT_EQ(pager->contentOffset().x, 960);
}

TEST_F(CarouselPagerTest, ATapReportedOnlyAsEndedStillActsForThePageOnShow) {
  makePager({entry("Live: Ana Lark", "zarn://video/USV111300001"), entry("Live: Dee Vance", "zarn://tv")});
  auto recorder = std::make_shared<TouchRecorder>();
  pager->setTouchDelegate(recorder);
  // The touch lands on subview 0, yet the recorder receives the second entry, so the pager
  // resolves the page from its page control and not from the touched subview.
  tapEndedOnly(0);
  // The page on show is the one after the page control's current page.
  EXPECT_EQ(recorder->touched, std::vector<std::string>{"Dee Vance"});
  // Exactly one click_carousel usage event is logged, carrying the shown entry's action URL and
  // its index as the string "1".
  const auto clicks = zarn::test::usageEvents("click_carousel");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["actionUrl"], "zarn://tv");
  EXPECT_EQ(clicks[0]["carouselIndex"], "1");
  // No highlight view is left on the page after an Ended-only tap.
  EXPECT_FALSE(page(1)->viewWithTag(CarouselItem::kHighlightTag));
}

TEST_F(CarouselPagerTest, TheOverlayShowsAKnownTagAsItsTextAndTheArtistShrinksNoLowerThanTheFloor) {
  // The second entry's header is a known tag, and its artist is 80 wide letters, far too long for
  // the overlay at any normal size.
  makePager({entry("Live: A", "zarn://tv"), entry("exclusive: " + std::string(80, 'W'), "zarn://tv")});
  const auto info = pager->infoView();
  EXPECT_EQ(info->header(), "exclusive");
  // Drawing is recorded rather than rendered, so the text primitives can be checked in drawing
  // order: the tag upper-cased first, then the artist at the floor size in the bold face.
  info->displayIfNeeded();
  const auto texts = info->recordedDrawing().primitivesOfKind(ui::DrawingPrimitive::Kind::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "EXCLUSIVE");
  EXPECT_EQ(texts[1].font, ui::Font::fontWithName("ProximaNovaA-Bold", CarouselInfoView::kArtistFloorSize));
}

// Routes taps through the real home view controller, with a navigator double installed so
// navigation requests become recorded strings.
class PagerOnHomeTest : public CarouselPagerTest {
protected:
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<ZarnHomeViewController> home = ZarnHomeViewController::create();

  void tapThroughHome(const std::string& actionUrl) {
    makePager({entry("Live: A", "zarn://tv"), entry("Live: B", actionUrl)});
    pager->setTouchDelegate(home);
    // As in the Ended-only test, the page acted on follows the page control, so the second entry,
    // the one carrying actionUrl, is opened.
    tapEndedOnly(1);
  }
};

TEST_F(PagerOnHomeTest, AVideoPlaysOnAPhoneOnly) {
  tapThroughHome("zarn://video/USV111300001");
  EXPECT_EQ(navigator->calls, std::vector<std::string>{"play video USV111300001"});

  // After switching to the tablet profile, the same video tap neither navigates nor raises an
  // alert.
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at2());
  navigator->calls.clear();
  tapThroughHome("zarn://video/USV111300001");
  EXPECT_TRUE(navigator->calls.empty());
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// An unknown artist id opens nothing. A video id the service fails on raises one alert but, unlike
// a tap on a home table row, writes no video-failure log line.
TEST_F(PagerOnHomeTest, AFailedArtistFetchOpensNothingAndAFailedVideoIsAlertedUnreported) {
  tapThroughHome("zarn://artist/9999");
  EXPECT_TRUE(navigator->calls.empty());
  tapThroughHome("zarn://video/USV999");
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_FALSE(env.logs().contains("***Video Failure (Carousel)"));
}

}  // namespace
