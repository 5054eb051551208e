/*
 * Builds the five news rows in code on a 320 pt wide content view. Two helpers add a view to a
 * given parent and hand it back: an aspect-filling picture, or a label with a clear background.
 * Each row's constructor only places its subviews, the screens fill them, and the shared base
 * class draws the bottom line.
 */
#include "Classes/browse/NewsCells.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace {

constexpr double kWidth = 320;

std::shared_ptr<ui::ImageView> picture(ui::View& into, ui::Rect frame) {
  auto view = ui::ImageView::create(frame);
  view->setContentMode(ui::ContentMode::ScaleAspectFill);
  into.addSubview(view);
  return view;
}

std::shared_ptr<ui::Label> label(ui::View& into, ui::Rect frame) {
  auto view = ui::Label::create(frame);
  view->setBackgroundColor(ui::Color::clearColor());
  into.addSubview(view);
  return view;
}

}  // namespace

NewsCell::NewsCell(std::string reuseIdentifier) : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

// Fills the cell's bottom row of points. For a cell 80 pt tall the rect starts at y 79, is 1 pt
// high and spans the whole width. Without a current drawing context nothing is drawn.
void NewsCell::drawRect(const ui::Rect&) {
  auto* context = ui::currentContext();
  if (!context) return;
  context->setFillColor(ui::Color::white(0.65));
  context->fillRect(ui::Rect(0, bounds().height() - 1, bounds().width(), 1));
}

NewsFeaturedCell::NewsFeaturedCell() : NewsCell(kReuseIdentifier) {
  auto& content = *contentView();
  // The labels are added after the picture, so they lie over its lower part, from 128 to 180 of
  // its 186 points.
  artistImageView = picture(content, ui::Rect(0, 0, kWidth, 186));
  articleTopLabel = label(content, ui::Rect(10, 128, 300, 16));
  articleTitleBottomLabel = label(content, ui::Rect(10, 144, 300, 36));
}

NewsNonFeaturedCell::NewsNonFeaturedCell() : NewsCell(kReuseIdentifier) {
  auto& content = *contentView();
  // The thumbnail runs from x 5 to 127 and the text from 132 to 315, leaving 5 pt at each edge of
  // the 320 pt row. The text view is read-only.
  artistImageView = picture(content, ui::Rect(5, 5, 122, 75));
  newsTitleTextView = ui::TextView::create(ui::Rect(132, 5, 183, 75));
  newsTitleTextView->setEditable(false);
  content.addSubview(newsTitleTextView);
}

NewsDetailedArticleImageCell::NewsDetailedArticleImageCell() : NewsCell(kReuseIdentifier) {
  auto& content = *contentView();
  artistImageView = picture(content, ui::Rect(0, 0, kWidth, 186));
  articleTopLabel = label(content, ui::Rect(10, 128, 300, 16));
  articleTitleBottomLabel = label(content, ui::Rect(10, 144, 300, 36));
}

NewsDetailedArticleTextCell::NewsDetailedArticleTextCell() : NewsCell(kReuseIdentifier) {
  auto& content = *contentView();
  articleLabelView = label(content, ui::Rect(10, 0, 300, 44));
  relatedLabelView = label(content, ui::Rect(10, 44, 300, 20));
}

NewsDetailedArticleRelatedVideoCell::NewsDetailedArticleRelatedVideoCell() : NewsCell(kReuseIdentifier) {
  auto& content = *contentView();
  relatedVideoImageView = picture(content, ui::Rect(5, 5, 122, 75));
  relatedVidoeSongTitleLabel = label(content, ui::Rect(132, 8, 183, 20));
  relatedVideoArtistNameLabel = label(content, ui::Rect(132, 30, 183, 20));
  relatedVideoViewsCountLabel = label(content, ui::Rect(132, 52, 183, 20));
}
