/*
 * Draws the carousel pager's information overlay as text, not subviews: a header line, an artist
 * line and a sub-text line stacked from the top-left inset. A header matching a known tag word is
 * replaced by the tag's localised string and drawn in the tag's colour. Otherwise it is drawn as
 * given in a light grey. Sizes and insets come from the device idiom and, on a tablet, the
 * status-bar orientation, read on every draw.
 */
#include "Classes/browse/CarouselInfoView.h"

#include <array>
#include <string_view>

#include "Classes/interface/ColorHelpers.h"
#include "Classes/model/DeviceTraits.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/TextMetrics.h"

namespace {

// Left inset, top inset, gap under the header, then the point sizes of the three lines.
struct OverlayMetrics {
  double left;
  double top;
  double gap;
  double headerSize;
  double artistSize;
  double subTextSize;
};

// Phone sizes ignore orientation; tablets switch to larger text in landscape.
OverlayMetrics overlayMetricsForDevice() {
  if (!zarn::DeviceTraits::isTabletIdiom()) return {15, 10, 3, 10, 22, 14};
  if (ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation())) return {40, 20, 8, 22, 56, 30};
  return {40, 20, 8, 18, 46, 25};
}

enum class TagColour { Red, Yellow, Blue, Grey };

struct Tag {
  std::string_view word;
  TagColour colour;
  std::string_view key;
};

// "PREMIERE" is compared with the header as it came; the others with it upper-cased.
constexpr Tag kPremiere = {"PREMIERE", TagColour::Red, "home_carousel_premier"};
constexpr std::array<Tag, 7> kTags = {{
    {"EXCLUSIVE", TagColour::Yellow, "home_carousel_exclusive"},
    {"QORM:TALIX", TagColour::Red, "home_carousel_qorm"},
    {"KIVEL", TagColour::Blue, "home_carousel_kivel"},
    {"LIVE", TagColour::Red, "home_carousel_live"},
    {"EXCLUSIVE PREMIERE", TagColour::Red, "home_carousel_exclusive"},
    {"PELLUX", TagColour::Grey, "home_carousel_pellux"},
    {"VIDEO PLAYLIST", TagColour::Grey, "home_carousel_playlist"},
}};

// Grey falls through to the same light grey used for an untagged header.
ui::Color colourOf(TagColour colour) {
  switch (colour) {
    case TagColour::Red:
      return ui::Color::redColor();
    case TagColour::Yellow:
      return zarn::colorFromHex("#f0ff00");
    case TagColour::Blue:
      return zarn::colorFromHex("#3cbfea");
    case TagColour::Grey:
      break;
  }
  return ui::Color::white(0.8);
}

// An exact "PREMIERE" wins first; anything else is upper-cased before comparing, so "Live" matches
// LIVE, while "premiere" upper-cases to PREMIERE, which is only in kPremiere, and so finds no tag.
const Tag* tagFor(const std::string& header) {
  if (header == kPremiere.word) return &kPremiere;
  const std::string upper = ns::uppercased(header);
  for (const auto& tag : kTags) {
    if (tag.word == upper) return &tag;
  }
  return nullptr;
}

}  // namespace

void CarouselInfoView::drawRect(const ui::Rect&) {
  auto* context = ui::currentContext();
  // No current drawing context means nothing can be drawn, so the overlay stays blank.
  if (!context) return;
  const OverlayMetrics m = overlayMetricsForDevice();
  const ui::Size box = bounds().size;

  const Tag* tag = tagFor(header_);
  const std::string header = tag ? ns::localizedString(std::string(tag->key)) : header_;
  context->setFillColor(tag ? colourOf(tag->colour) : ui::Color::white(0.8));
  const ui::Font headerFont = ui::Font::fontWithName("ProximaNovaA-Semibold", m.headerSize);
  const ui::Size headerSize =
      context->drawText(header, ui::Rect(m.left, m.top, box.width - m.left, box.height - m.top), headerFont);

  context->setFillColor(ui::Color::whiteColor());
  double artistSize = m.artistSize;
  ui::Font artistFont = ui::Font::fontWithName("ProximaNovaA-Bold", artistSize);
  // Shrinks while the text, from one point left of the inset, reaches the right edge. E.g. on a
  // 320 pt phone, an artist 310 pt wide at 22 pt gives 14 + 310 = 324 ≥ 320, so it drops to 20; at
  // 282 pt wide, 296 < 320 stops it. From 22, 46 or 56 the steps end at 12.
  while (box.width <= m.left - 1 + ui::sizeWithFont(artist_, artistFont).width && artistSize - 2 >= kArtistFloorSize) {
    artistSize -= 2;
    artistFont = ui::Font::fontWithName("ProximaNovaA-Bold", artistSize);
  }
  // Each line starts under the measured height of the one above, so a wrapped header pushes the
  // artist down.
  const double artistTop = m.top + headerSize.height + m.gap;
  const ui::Size artistLine = context->drawTextAtPoint(artist_, ui::Point(m.left - 1, artistTop), artistFont);

  const double subTop = artistTop + artistLine.height + 2;
  context->drawText(subText_, ui::Rect(m.left, subTop, box.width - m.left, box.height - subTop),
                    ui::Font::fontWithName("ProximaNovaA-Light", m.subTextSize));
}
