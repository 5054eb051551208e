/*
 * Builds a video's summary: a poster on the left with title, artist, view count and an optional
 * explicit tag stacked beneath it, and a scrolling credits column to the right. create must call
 * build after construction; a view made directly stays empty. build dereferences currentVideo_, so
 * the video must not be null. Every label is fitted to its text, which lets the next label start
 * at the previous one's bottom edge. The credits column does the same: each section's y comes from
 * the previous bottom, and its final bottom sets the content height.
 */
#include "Classes/player/controls/VideoInfoView.h"

#include <cmath>
#include <string>

#include "Classes/interface/RemoteImage.h"
#include "Classes/interface/ViewHelpers.h"
#include "Classes/model/StringExtras.h"
#include "Classes/model/Video.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TextMetrics.h"

namespace {

// Horizontal inset of column labels on each side.
constexpr double kColumnInset = 10;
// A text label's height before it is fitted, capped at kColumnTextLines lines.
constexpr double kColumnTextHeight = 60;
constexpr int kColumnTextLines = 5;

// The label's height becomes the height of its text.
void fitHeightToText(ui::Label& label) {
  ui::Rect frame = label.frame();
  frame.size.height = zarn::stringSize(label).height;
  label.setFrame(frame);
}

std::shared_ptr<ui::Label> summaryLabel(ui::Rect frame, const ui::Font& font, const ui::Color& color, int lines,
                                        const std::string& text) {
  auto label = ui::Label::create(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setNumberOfLines(lines);
  label->setShadowColor(ui::Color::blackColor());
  label->setShadowOffset(ui::Size{0, -1});
  label->setText(text);
  // Fitted here so the caller can stack the next label at this one's bottom edge.
  fitHeightToText(*label);
  return label;
}

// The explicit tag: the localised text measured in a font one point larger than it shows in, with a
// thin rounded border.
std::shared_ptr<ui::Label> explicitTag(ui::Point origin, double measuredSize, double shownSize) {
  const std::string text = ns::localizedString("video_explicit");
  const ui::Size size = ui::sizeWithFont(text, ui::Font::fontWithName("Helvetica-Bold", measuredSize));
  // Pads the measured text by 4 across and 2 down; measuring at the larger size leaves room around
  // the text at the shown size.
  auto tag = ui::Label::create(ui::Rect(origin.x, origin.y, size.width + 4, size.height + 2));
  tag->setBackgroundColor(ui::Color::clearColor());
  tag->setFont(ui::Font::fontWithName("Helvetica-Bold", shownSize));
  tag->setTextColor(ui::Color::white(0.5, 0.9));
  tag->layer().borderColor = ui::Color::white(0.5, 0.9);
  tag->layer().borderWidth = 1;
  tag->layer().cornerRadius = 2;
  tag->setTextAlignment(ui::TextAlignment::Center);
  tag->setText(text);
  return tag;
}

// One credits-column label at y; answers its bottom edge.
double addColumnLabel(ui::ScrollView& column, double width, double y, const std::string& text, bool heading) {
  // A heading is one line, as tall as its font size; a text label starts at the default height and
  // is fitted after its text is set.
  auto label = ui::Label::create(ui::Rect(kColumnInset, y, width - 2 * kColumnInset,
                                          heading ? VideoInfoView::kHeadingFontSize : kColumnTextHeight));
  label->setBackgroundColor(ui::Color::clearColor());
  if (heading) {
    label->setFont(ui::Font::boldSystemFontOfSize(VideoInfoView::kHeadingFontSize));
    label->setTextColor(ui::Color::redColor());
    label->setNumberOfLines(1);
  } else {
    label->setFont(ui::Font::systemFontOfSize(VideoInfoView::kTextFontSize));
    label->setTextColor(ui::Color::whiteColor());
    label->setNumberOfLines(kColumnTextLines);
  }
  label->setText(text);
  if (!heading) fitHeightToText(*label);
  column.addSubview(label);
  return label->frame().maxY();
}

// The role and names of a credit entry, when both are text.
bool readCredit(const ns::Value& entry, std::string& role, std::string& names) {
  // An entry is used only as an object with string Key and Value; anything else is skipped.
  if (!entry.is_object()) return false;
  const ns::Value* key = ns::member(entry, "Key");
  const ns::Value* value = ns::member(entry, "Value");
  if (!key || !value || !key->is_string() || !value->is_string()) return false;
  role = key->get<std::string>();
  names = value->get<std::string>();
  return true;
}

}  // namespace

VideoInfoView::VideoInfoView(ui::Rect frame, std::shared_ptr<Video> video)
    : ui::View(frame), currentVideo_(std::move(video)) {}

std::shared_ptr<VideoInfoView> VideoInfoView::create(ui::Rect frame, std::shared_ptr<Video> video) {
  auto view = std::make_shared<VideoInfoView>(frame, std::move(video));
  view->build();
  return view;
}

void VideoInfoView::build() {
  const double w = bounds().width();
  const double h = bounds().height();
  // Dereferenced without a check: the video must not be null.
  Video& video = *currentVideo_;

  poster_ = ui::ImageView::create(ui::Rect(kLeftMargin, kTopMargin, kPosterWidth, kPosterHeight));
  const auto posterUrl = video.moreInfoImageUrl();
  zarn::setImageWithURL(poster_, posterUrl ? ns::URL::parse(*posterUrl) : std::nullopt);
  poster_->layer().shadowOffset = ui::Size{-1, -1};
  poster_->layer().shadowColor = ui::Color::blackColor();
  addSubview(poster_);

  // The title sits 5 below the poster; the artist and count each start right at the previous
  // label's bottom.
  title_ = summaryLabel(ui::Rect(kLeftMargin, poster_->frame().maxY() + 5, kPosterWidth, 15),
                        ui::Font::boldSystemFontOfSize(12), ui::Color::whiteColor(), 3, video.title().value_or(""));
  addSubview(title_);
  artist_ = summaryLabel(ui::Rect(kLeftMargin, title_->frame().maxY(), kPosterWidth, 15),
                         ui::Font::systemFontOfSize(12), ui::Color::whiteColor(), 2, video.mainArtist().value_or(""));
  addSubview(artist_);
  // The count is 64-bit: counts past two thousand million are shown whole.
  const std::string count = zarn::formattedNumberFormat(std::to_string(video.viewcount())) + " " +
                            ns::localizedString("Video_Summary_ViewCount");
  viewCount_ = summaryLabel(ui::Rect(kLeftMargin, artist_->frame().maxY(), kPosterWidth, 15),
                            ui::Font::systemFontOfSize(12), ui::Color::white(0.7), 2, count);
  addSubview(viewCount_);

  if (video.isExplicit()) {
    // Placed 5 below the view count, measured at 11 points and shown at 10.
    explicit_ = explicitTag({kLeftMargin, viewCount_->frame().maxY() + 5}, 11, 10);
    addSubview(explicit_);
  }

  // Starts 15 right of the poster and runs to the view's bottom.
  credits_ = createCreditViewWithFrame(ui::Rect(kLeftMargin + kPosterWidth + 15, kTopMargin,
                                                w - kLeftMargin - kRightMargin - kPosterWidth - 10, h - kTopMargin),
                                       video);
  addSubview(credits_);
}

std::shared_ptr<ui::ScrollView> VideoInfoView::createCreditViewWithFrame(ui::Rect frame, const Video& video) {
  auto column = ui::ScrollView::create(frame);
  column->setIndicatorStyle(ui::ScrollView::IndicatorStyle::White);
  column->setClipsToBounds(true);
  column->setScrollEnabled(true);
  column->setBounces(true);
  column->setAlwaysBounceVertical(true);
  column->setBackgroundColor(ui::Color::clearColor());
  const double w = frame.width();

  // Each section: a heading, then its text 2 below; the next heading 14 below that text.
  double bottom = 0;
  // Each y is floored to whole points, and bottom keeps the last text's bottom edge for the next
  // section.
  auto addSection = [&](double headingY, const std::string& heading, const std::string& text) {
    const double headingBottom = addColumnLabel(*column, w, std::floor(headingY), heading, true);
    bottom = addColumnLabel(*column, w, std::floor(headingBottom + kHeadingGap), text, false);
  };
  // The primary-artists section is always added, even with an empty artist.
  addSection(10, ns::localizedString("Video_Info_PrimaryArtists"), video.mainArtist().value_or(""));
  // The featured section appears only when the text is present and not empty.
  if (const auto& featured = video.featuredArtist(); featured && !featured->empty()) {
    addSection(bottom + kSectionGap, ns::localizedString("Video_Info_FeaturedArtists"), *featured);
  }
  if (video.credits().is_array()) {
    for (const ns::Value& entry : video.credits()) {
      std::string role, names;
      if (!readCredit(entry, role, names)) continue;
      // The credit's Key goes through localizedString as the heading.
      addSection(bottom + kSectionGap, ns::localizedString(role), names);
    }
  }
  // The content height leaves one section gap below the last text, so the column scrolls to show
  // it fully.
  column->setContentSize(ui::Size{w, bottom + kSectionGap});
  return column;
}
