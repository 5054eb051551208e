/*
 * Lays out one carousel tile from its entry on each layout pass. It loads the sized picture,
 * measures and places the song line at the bottom, and places the artist line above it, shrinking
 * the artist's font if too wide. It then places the coloured tag pill above the artist. Colours
 * come from the header's first upper-cased word. Sizes depend on the device idiom and, on tablets,
 * the status-bar orientation.
 */
#include "Classes/browse/CarouselTile.h"

#include <array>
#include <string>
#include <string_view>

#include "Classes/browse/ZarnArrowLabel.h"
#include "Classes/interface/ColorHelpers.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Carousel.h"
#include "Classes/model/DeviceTraits.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

constexpr const char* kLineFace = "ProximaNovaA-Black";
constexpr const char* kShrunkFace = "ProximaNovaA-Bold";
constexpr double kPillFontSize = 11;

// Left inset and starting point sizes of the song and artist lines.
struct TileMetrics {
  double left;
  double songSize;
  double artistSize;
};

TileMetrics tileMetricsForDevice() {
  if (!zarn::DeviceTraits::isTabletIdiom()) return {15, 17, 24};
  if (ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation())) return {40, 30, 56};
  return {40, 25, 46};
}

struct TagColours {
  std::string_view word;
  std::string_view fill;
  std::string_view text;
};

// The first word of the header picks the pill's colours; anything else is grey.
constexpr std::array<TagColours, 7> kTagColours = {{
    {"PREMIERE", "ff0031", "7a014f"},
    {"EXCLUSIVE", "36ffa3", "124f69"},
    {"QORM:TALIX", "6b2699", "1c1a21"},
    {"KIVEL", "6b2699", "1c1a21"},
    {"LIVE", "03cfeb", "124f69"},
    {"PELLUX", "6b2699", "1c1a21"},
    {"FEATURED", "f90094", "7a014f"},
}};
// Used for any first word not in the table, including the empty word of an empty header.
constexpr TagColours kOtherTag = {"", "bababd", "555468"};

// Linear search over seven entries; the first matching word wins.
const TagColours& coloursFor(std::string_view word) {
  for (const auto& tag : kTagColours) {
    if (tag.word == word) return tag;
  }
  return kOtherTag;
}

}  // namespace

CarouselTile::CarouselTile(ui::Rect frame) : ui::View(frame) {
  arrowLabel_ = ZarnArrowLabel::create();
  arrowLabel_->setFont(ui::Font::fontWithName(kShrunkFace, kPillFontSize));
  imageView_ = ui::ImageView::create(bounds());
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView_->setUserInteractionEnabled(true);
  mediumView_ = ui::View::create(bounds());
  mediumView_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.3));
  const auto makeLine = [] {
    auto label = ui::Label::create();
    label->setBackgroundColor(ui::Color::clearColor());
    label->setNumberOfLines(0);
    label->setTextColor(ui::Color::whiteColor());
    return label;
  };
  artistLabel_ = makeLine();
  songLabel_ = makeLine();
  // Added in this order, so the pill starts at the back; layout brings it to the front each pass.
  for (const std::shared_ptr<ui::View>& view :
       {std::shared_ptr<ui::View>(arrowLabel_), std::shared_ptr<ui::View>(imageView_), mediumView_,
        std::shared_ptr<ui::View>(artistLabel_), std::shared_ptr<ui::View>(songLabel_)}) {
    addSubview(view);
  }
}

// Both sizes keep a 16:9 ratio.
int CarouselTile::carouselWidth() { return zarn::DeviceTraits::isDoubleDensityScreen() ? 640 : 320; }

int CarouselTile::carouselHeight() { return zarn::DeviceTraits::isDoubleDensityScreen() ? 360 : 180; }

void CarouselTile::setCarousel(std::shared_ptr<Carousel> carousel) {
  // Compares pointers, so the same entry object changed in place is not relaid out by this call.
  if (carousel == carousel_) return;
  carousel_ = std::move(carousel);
  setNeedsLayout();
}

void CarouselTile::layoutSubviews() {
  ui::View::layoutSubviews();
  // Without an entry the subviews keep whatever the last entry gave them.
  if (!carousel_) return;
  zarn::setImageWithURL(imageView_, carousel_->imageUrlWithWidth(carouselWidth(), carouselHeight()));

  const TileMetrics metrics = tileMetricsForDevice();
  const double x = metrics.left;
  const double w = bounds().width();
  const double h = bounds().height();

  const auto header = carousel_->header();
  const std::string tag = header ? ns::uppercased(*header) : std::string();
  arrowLabel_->setText(tag);
  const auto space = tag.find(' ');
  // Only text before the first space picks colours, e.g. "Exclusive premiere" becomes "EXCLUSIVE
  // PREMIERE" and is coloured as EXCLUSIVE.
  const std::string_view word =
      space == std::string::npos ? std::string_view(tag) : std::string_view(tag).substr(0, space);
  const TagColours& colours = coloursFor(word);
  arrowLabel_->setArrowColor(zarn::colorFromHex(colours.fill));
  arrowLabel_->setTextColor(zarn::colorFromHex(colours.text));
  const ui::Size pill = arrowLabel_->requiredSize();

  const ui::Font songFont = ui::Font::fontWithName(kLineFace, metrics.songSize);
  const std::string song = carousel_->secondaryText().value_or("");
  // The song line wraps within 30 pt less than the width and 20 pt less than the height, and sits
  // 10 pt above the bottom edge.
  const ui::Size songSize = ui::sizeWithFont(song, songFont, ui::Size(w - 30, h - 20));
  songLabel_->setText(song);
  songLabel_->setTextColor(ui::Color::whiteColor());
  songLabel_->setFont(songFont);
  songLabel_->setFrame(ui::Rect(x, h - 10 - songSize.height, songSize.width, songSize.height));

  // The artist line's bottom is 3 pt above the song line's top, e.g. on a 180 pt tile with a 20 pt
  // song line, the song starts at 150 and the artist ends at 147.
  const double bottom = h - 13 - songSize.height;
  const std::string artist = carousel_->artist().value_or("");
  // The artist may wrap only within the height left after the margins, the song line again and the
  // pill.
  const ui::Size artistBox(w - 30, bottom - 30 - songSize.height - pill.height);
  double fontSize = metrics.artistSize;
  ui::Font artistFont = ui::Font::fontWithName(kLineFace, fontSize);
  ui::Size artistSize = ui::sizeWithFont(artist, artistFont, artistBox);
  // The size is checked before each 2 pt step and the face switches to the bold one. From 24 on a
  // phone the steps are 22, 20, 18, 16, ending there because 16 is under 17.
  while (x - 1 + artistSize.width >= w && fontSize >= kArtistShrinkStop) {
    fontSize -= 2;
    artistFont = ui::Font::fontWithName(kShrunkFace, fontSize);
    artistSize = ui::sizeWithFont(artist, artistFont, artistBox);
  }
  artistLabel_->setTextColor(ui::Color::whiteColor());
  artistLabel_->setFont(artistFont);
  artistLabel_->setText(artist);
  artistLabel_->setFrame(ui::Rect(x - 1, bottom - artistSize.height, artistSize.width, artistSize.height));

  // An empty header gets a zero frame, hiding the pill; otherwise it sits 3 pt above the artist
  // line.
  if (!tag.empty()) {
    arrowLabel_->setFrame(ui::Rect(x, bottom - artistSize.height - 3 - pill.height, pill.width, pill.height));
    arrowLabel_->setNeedsDisplay();
  } else {
    arrowLabel_->setFrame(ui::Rect());
  }
  bringSubviewToFront(arrowLabel_);
}
