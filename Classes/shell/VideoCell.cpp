/*
 * Builds a subtitle-style video row. The constructor creates the add-to-playlist accessory, the
 * play mark, the view-count label and the explicit tag once. setEntity fills the texts and puts
 * the premiere and index badges inside the thumbnail. layoutSubviews then places title, artist,
 * count and tag against each other after the base layout. Highlight and selection drive setCell,
 * and the button press and playlist callbacks go to the weakly held delegate.
 */
#include "Classes/shell/VideoCell.h"

#include <algorithm>
#include <string>

#include "Classes/model/StringExtras.h"
#include "Classes/model/Video.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/TextMetrics.h"

namespace zarn {
namespace {

// Shifts the view by (dx, dy) and widens it by dw, keeping its height.
void moveBy(ui::View& view, double dx, double dy, double dw = 0) {
  const ui::Rect f = view.frame();
  view.setFrame(ui::Rect(f.x() + dx, f.y() + dy, f.width() + dw, f.height()));
}

void moveTo(ui::View& view, double x, double y) {
  const ui::Rect f = view.frame();
  view.setFrame(ui::Rect(x, y, f.width(), f.height()));
}

std::string viewCountText(std::int64_t views) {
  // The digits go through formattedNumberFormat, then a space and the localized view-count word
  // are appended.
  return formattedNumberFormat(std::to_string(views)) + " " + ns::localizedString("Video_Summary_ViewCount");
}

}  // namespace

VideoCell::VideoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : CellBase(style, std::move(reuseIdentifier)) {
  disclosureButton_ = ui::Button::create(ui::Rect(0, 0, kButtonWidth, kButtonHeight));
  disclosureButton_->setImage(ui::Image::imageNamed("icon-playlist-add.png"));
  disclosureButton_->setAccessibilityLabel(ns::localizedString("Cell_AddToPlaylist_Label"));
  // The button lives in the row, so the row outlives every press it reports.
  disclosureButton_->addTarget(
      this, [this](ui::Control&) { playlistAddPressed(); }, ui::ControlEventTouchUpInside);
  setAccessoryView(disclosureButton_);

  textLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
  textLabel()->setTextColor(ui::Color::whiteColor());
  // Title and artist each get two lines; layoutSubviews later shifts both labels.
  textLabel()->setNumberOfLines(2);
  textLabel()->setBackgroundColor(ui::Color::clearColor());
  if (auto detail = detailTextLabel()) {
    detail->setFont(ui::Font::boldSystemFontOfSize(12));
    detail->setTextColor(ui::Color::hsb(0, 0, 0.8));
    detail->setNumberOfLines(2);
    detail->setBackgroundColor(ui::Color::clearColor());
  }

  playOverlayView_ = ui::ImageView::withImage(ui::Image::imageNamed("icon-play.png"));
  addSubview(playOverlayView_);
  imageView()->setImage(ui::Image::imageNamed("placeholder.png"));

  viewCountLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  viewCountLabel_->setBackgroundColor(ui::Color::clearColor());
  viewCountLabel_->setFont(ui::Font::boldSystemFontOfSize(11));
  viewCountLabel_->setTextColor(ui::Color::white(0.7));
  addSubview(viewCountLabel_);

  const std::string explicitText = ns::localizedString("video_explicit");
  // The tag's frame comes from the text measured at 11-point bold, plus 4 points of width and 2 of
  // height, while the text is drawn at 10 points, which leaves room inside the border.
  const ui::Size measured = ui::sizeWithFont(explicitText, ui::Font::fontWithName("Helvetica-Bold", 11));
  explicitTag_ = std::make_shared<ui::Label>(ui::Rect(0, 0, measured.width + 4, measured.height + 2));
  explicitTag_->setText(explicitText);
  explicitTag_->setBackgroundColor(ui::Color::clearColor());
  explicitTag_->setFont(ui::Font::fontWithName("Helvetica-Bold", 10));
  const ui::Color tagColour = ui::Color::white(0.5, 0.9);
  explicitTag_->setTextColor(tagColour);
  explicitTag_->layer().borderColor = tagColour;
  explicitTag_->layer().borderWidth = 1;
  explicitTag_->layer().cornerRadius = 2;
  explicitTag_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(explicitTag_);
  // The row starts unlit: the play mark is hidden and the badges take their colour.
  setCell(false);
}

void VideoCell::setEntity(std::shared_ptr<EntityBase> entity) {
  CellBase::setEntity(entity);
  const auto video = std::dynamic_pointer_cast<Video>(entity);
  // The base setEntity runs for every entity; everything below runs only for a Video.
  if (!video) return;
  textLabel()->setText(video->title().value_or(""));
  if (auto detail = detailTextLabel()) detail->setText(video->artist().value_or(""));
  // A non-premiere video gets empty text, which takes the badge off the thumbnail below.
  label()->setText(video->isPremiere() ? ns::localizedString("Video_Summary_PremiereLabel") : "");

  double x = 0;
  // The badges sit inside the thumbnail at y 52 and are 18 points tall. The index badge at x 0
  // pushes the premiere badge right by its width plus 3, so with both shown the premiere badge
  // starts at x 21. An empty badge is removed so that it leaves no gap.
  if (!indexLabel()->text().empty()) {
    imageView()->addSubview(indexLabel());
    indexLabel()->setFrame(ui::Rect(0, 52, 18, 18));
    x = indexLabel()->frame().width() + 3;
  } else {
    indexLabel()->removeFromSuperview();
  }
  if (!label()->text().empty()) {
    imageView()->addSubview(label());
    // The premiere badge is as wide as its text plus 10 points.
    const double width = ui::sizeWithFont(label()->text(), label()->font()).width + 10;
    label()->setFrame(ui::Rect(x, 52, width, 18));
  } else {
    label()->removeFromSuperview();
  }

  viewCountLabel_->setText(viewCountText(video->viewcount()));
  explicitTag_->setHidden(!video->isExplicit());
  // The count and tag positions depend on these texts, so layout is requested again.
  setNeedsLayout();
}

void VideoCell::layoutSubviews() {
  CellBase::layoutSubviews();
  // The thumbnail and the play mark share one rect at (4, 6).
  const ui::Rect thumbnail(4, 6, kThumbnailWidth, kThumbnailHeight);
  playOverlayView_->setFrame(thumbnail);
  imageView()->setFrame(thumbnail);

  const auto video = std::dynamic_pointer_cast<Video>(entity());
  // Without a Video the row is laid out as if it had no views.
  const std::int64_t views = video ? video->viewcount() : 0;
  auto& text = *textLabel();
  const auto detail = detailTextLabel();
  if (views != 0) {
    // Title and artist rise by up to 9 points to make room for the count line, but not above y 1:
    // a title at y 5 rises only 4. Both also move 3 points left and grow 3 wider.
    const double d = std::min(9.0, text.frame().y() - 1);
    moveBy(text, -3, -d, 3);
    if (detail) moveBy(*detail, -3, -d, 3);
    const ui::Rect below = detail ? detail->frame() : text.frame();
    viewCountLabel_->setHidden(false);
    // The count line sits 2 points under the artist, or under the title when there is no artist.
    // It is as wide as the row less the thumbnail and 12 points tall.
    viewCountLabel_->setFrame(
        ui::Rect(text.frame().x(), below.maxY() + 2, bounds().width() - imageView()->frame().width(), 12));
    const double w = ui::sizeWithFont(viewCountLabel_->text(), viewCountLabel_->font()).width;
    const ui::Rect count = viewCountLabel_->frame();
    // For example, 90 points of count text, a 40-point tag, 10 and an 80-point thumbnail give 220,
    // which is not over 320, so the tag stays beside the count.
    if (w + explicitTag_->frame().width() + 10 + imageView()->frame().width() > kCountLineWidth &&
        !explicitTag_->text().empty()) {
      // With the tag on its own line, all three lines rise by up to 5 more points (again not above
      // y 1), and the tag goes directly under the count.
      const double e = std::min(5.0, text.frame().y() - 1);
      moveBy(text, 0, -e);
      if (detail) moveBy(*detail, 0, -e);
      moveBy(*viewCountLabel_, 0, -e);
      const ui::Rect moved = viewCountLabel_->frame();
      moveTo(*explicitTag_, moved.x(), moved.maxY());
    } else {
      // Beside the count: 5 points after its text, then centred vertically on the count line.
      moveTo(*explicitTag_, count.x() + w + 5, count.y() + 1);
      explicitTag_->setCenter(ui::Point{explicitTag_->center().x, count.midY()});
    }
  } else {
    // With no count line, a visible tag takes that place: title and artist rise 9 points and the
    // tag sits 2 points under them.
    const double o = explicitTag_->isHidden() ? 0 : 9;
    moveBy(text, 0, -o);
    if (detail) moveBy(*detail, 0, -o);
    viewCountLabel_->setHidden(true);
    const ui::Rect below = detail ? detail->frame() : text.frame();
    moveTo(*explicitTag_, text.frame().x(), below.maxY() + 2);
  }

  // The tag never sits beside the button's image: it moves below it.
  disclosureButton_->layoutIfNeeded();
  if (const auto buttonImage = disclosureButton_->imageView()) {
    const double imageBottom = buttonImage->frame().maxY();
    // When the button image reaches below the tag's top, the tag drops to 6 points under the
    // image, keeping its x.
    if (imageBottom > explicitTag_->frame().y()) moveTo(*explicitTag_, explicitTag_->frame().x(), imageBottom + 6);
  }
}

void VideoCell::setCell(bool lit) {
  playOverlayView_->setHidden(!lit);
  // The badges get badgeColour whether lit or not; only the play mark follows lit.
  indexLabel()->setBackgroundColor(badgeColour());
  label()->setBackgroundColor(badgeColour());
}

void VideoCell::setSelected(bool selected, bool animated) {
  CellBase::setSelected(selected, animated);
  setCell(selected);
}

void VideoCell::setHighlighted(bool highlighted, bool animated) {
  CellBase::setHighlighted(highlighted, animated);
  setCell(highlighted);
}

void VideoCell::setEditing(bool editing, bool animated) {
  CellBase::setEditing(editing, animated);
  // Uses alpha rather than hidden, so the hidden flag that layoutSubviews sets is left alone.
  viewCountLabel_->setAlpha(editing ? 0 : 1);
}

void VideoCell::playlistAddPressed() {
  // A delegate that is already gone is skipped without a call.
  if (const auto delegate = delegate_.lock()) delegate->videoCellAddToPlaylistPressed(*this);
}

void VideoCell::playlistManagerAddedVideoToUserPlaylist() {
  if (const auto delegate = delegate_.lock()) delegate->videoCellVideoAddedToUserPlaylist();
}

void VideoCell::playlistManagerAddedVideoToSocialPlaylist() {
  if (const auto delegate = delegate_.lock()) delegate->videoCellVideoAddedToSocialPlaylist();
}

void VideoCell::playlistManagerAddedVideoToNewPlaylist() {
  if (const auto delegate = delegate_.lock()) delegate->videoCellVideoAddedToNewPlaylist();
}

}  // namespace zarn
