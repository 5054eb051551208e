/*
 * Lays out a numbered video row of the map callout. The constructor styles the two lines and adds
 * the badge, and setVideo and setIndex fill them. After the base layout, layoutSubviews replaces
 * the standard picture frame, so the thumbnail and the lines stay in fixed places. A selected row
 * looks the same and the row has no accessory.
 */
#include "Classes/browse/GeoVideoCell.h"

#include <algorithm>

#include <fmt/format.h>

#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Video.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace zarn {

namespace {

// The gap between the thumbnail and the lines, and between the lines and the row's right edge.
constexpr double kLineGap = 5;

void styleLine(ui::Label& label, ui::Color colour) {
  label.setFont(ui::Font::boldSystemFontOfSize(11));
  label.setTextColor(colour);
  label.setNumberOfLines(1);
  label.setBackgroundColor(ui::Color::clearColor());
}

}  // namespace

GeoVideoCell::GeoVideoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  styleLine(*textLabel(), ui::Color::redColor());
  if (auto detail = detailTextLabel()) styleLine(*detail, ui::Color::whiteColor());
  indexLabel_ = ui::Label::create(kBadgeFrame);
  indexLabel_->setFont(ui::Font::boldSystemFontOfSize(12));
  indexLabel_->setTextColor(ui::Color::whiteColor());
  indexLabel_->setTextAlignment(ui::TextAlignment::Center);
  indexLabel_->setBackgroundColor(ui::Color::redColor().withAlpha(0.9));
  // The badge is added to the cell itself, at the cell's left edge; it ends at x 15, 3 points
  // before the thumbnail.
  addSubview(indexLabel_);
}

void GeoVideoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // The standard layout gives the picture its own size, which a downloaded image would spread
  // over the neighbouring rows and the lines.
  if (!imageView()->superview()) return;
  imageView()->setFrame(kThumbnailFrame);
  const double x = kThumbnailFrame.maxX() + kLineGap;
  // For a content view 320 points wide, the lines start at x = 18 + 53 + 5 = 76 and get 320 - 76 -
  // 5 = 239 points. A row that is too narrow gives a width of 0, never a negative one.
  const double width = std::max(0.0, contentView()->bounds().width() - x - kLineGap);
  for (const auto& label : {textLabel(), detailTextLabel()}) {
    if (!label) continue;
    const ui::Rect frame = label->frame();
    label->setFrame({x, frame.y(), width, frame.height()});
  }
}

void GeoVideoCell::setIndex(std::int64_t index) { indexLabel_->setText(fmt::format("{}", index)); }

void GeoVideoCell::setVideo(const std::shared_ptr<Video>& video) {
  textLabel()->setText(video ? video->title().value_or("") : "");
  if (auto detail = detailTextLabel()) detail->setText(video ? video->mainArtist().value_or("") : "");
  const auto imageUrl = video ? video->imageUrl() : std::nullopt;
  setImageWithURL(imageView(), imageUrl ? ns::URL::parse(*imageUrl) : std::nullopt,
                  ui::Image::imageNamed("placeholder.png"));
}

}  // namespace zarn
