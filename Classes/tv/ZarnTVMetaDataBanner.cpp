/*
 * Lays out a banner of three text lines and an optional explicit tag, sizing its own bounds to fit
 * inside the maximum width and height that one of two presets sets. Each setter stores its value
 * and calls reLayout only when the value changes. reLayout measures each line wrapped to the
 * maximum width, gives up the gap, then shrinks every font one point at a time until the text fits
 * or no font can shrink further. Finally it sets the bounds and stacks the labels from the top.
 * Edges and the gap only ever shrink from call to call; applyPreset restores the fonts.
 */
#include "Classes/tv/ZarnTVMetaDataBanner.h"

#include <algorithm>

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace {

const ui::Color kBannerColor = ui::Color::rgb(1.0, 0, 49.0 / 255);
// A tall bound, so only the width limits measurement and text wraps freely.
constexpr double kMeasureHeight = 1000;

}  // namespace

std::shared_ptr<ZarnTVMetaDataBanner> ZarnTVMetaDataBanner::create(ui::Rect frame) {
  return std::make_shared<ZarnTVMetaDataBanner>(frame);
}

ZarnTVMetaDataBanner::ZarnTVMetaDataBanner(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(kBannerColor);
  for (auto& label : lineLabels_) {
    label = ui::Label::create();
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(ui::Color::whiteColor());
    // Zero lines lets each label wrap to as many lines as its text needs.
    label->setNumberOfLines(0);
    label->setFont(ui::Font::fontWithName(kFontName, 14));
    label->setTextAlignment(ui::TextAlignment::Left);
    addSubview(label);
  }
  explicitLabel_ = ui::Label::create();
  explicitLabel_->setText(ns::localizedString("video_explicit"));
  explicitLabel_->setBackgroundColor(ui::Color::whiteColor());
  explicitLabel_->setTextColor(kBannerColor);
  explicitLabel_->setFont(ui::Font::fontWithName(kFontName, 12));
  explicitLabel_->setTextAlignment(ui::TextAlignment::Center);
  const auto text = ui::sizeWithFont(explicitLabel_->text(), explicitLabel_->font());
  // The frame set here lasts only until reLayout places the tag once a preset exists.
  explicitLabel_->setFrame({15, frame.height() - text.height - 20, text.width + 4, text.height + 4});
}

void ZarnTVMetaDataBanner::setLine1(const std::optional<std::string>& text) { setLine(0, text); }
void ZarnTVMetaDataBanner::setLine2(const std::optional<std::string>& text) { setLine(1, text); }
void ZarnTVMetaDataBanner::setLine3(const std::optional<std::string>& text) { setLine(2, text); }

void ZarnTVMetaDataBanner::setLine(int index, const std::optional<std::string>& text) {
  std::optional<std::string>* held[] = {&line1_, &line2_, &line3_};
  // An unchanged value skips the layout; an empty optional shows as empty text and measures as
  // zero height.
  if (*held[index] == text) return;
  *held[index] = text;
  lineLabels_[index]->setText(text.value_or(""));
  reLayout();
}

void ZarnTVMetaDataBanner::setIsExplicit(bool isExplicit) {
  if (isExplicit_ == isExplicit) return;
  isExplicit_ = isExplicit;
  // The tag is a subview only while explicit; when it is absent, reLayout still frames it, but
  // with zero size.
  if (isExplicit) {
    addSubview(explicitLabel_);
  } else {
    explicitLabel_->removeFromSuperview();
  }
  reLayout();
}

void ZarnTVMetaDataBanner::transformToDefaultSizeiPhoneAnimated(bool) {
  yEdge_ = 10;
  // Example: this preset fits text within 210 wide and 90 tall, with fonts 12 and 10.
  maxHeight_ = 90;
  applyPreset(210, 12, 10);
}

void ZarnTVMetaDataBanner::transformToDefaultSizeWhenZarnTVIsFullScreenOniPhoneAnimated(bool) {
  const auto screen = ui::Screen::mainScreen()->bounds();
  maxHeight_ = 90;
  // Example: a 320 by 568 screen gives 0.65 × 568 = 369.2 wide; this preset leaves yEdge_ as it
  // was.
  applyPreset(0.65 * std::max(screen.width(), screen.height()), 16, 14);
}

void ZarnTVMetaDataBanner::applyPreset(double maxWidth, double lineFontSize, double tagFontSize) {
  maxWidth_ = maxWidth;
  // Setting the preset sizes undoes any earlier shrinking.
  for (auto& label : lineLabels_) label->setFont(ui::Font::fontWithName(kFontName, lineFontSize));
  explicitLabel_->setFont(ui::Font::fontWithName(kFontName, tagFontSize));
  reLayout();
}

ZarnTVMetaDataBanner::Measures ZarnTVMetaDataBanner::measure() const {
  Measures m;
  for (int i = 0; i < 3; ++i) {
    const auto& label = *lineLabels_[i];
    // An empty line measures zero, so it takes neither height nor a gap.
    m.lines[i] = label.text().empty() ? ui::Size{0, 0}
                                      : ui::sizeWithFont(label.text(), label.font(), {maxWidth_, kMeasureHeight});
    m.total += m.lines[i].height;
  }
  if (isExplicit_) {
    const auto text = ui::sizeWithFont(explicitLabel_->text(), explicitLabel_->font());
    m.tag = {text.width + 4, text.height + 2};
  }
  m.total += m.tag.height;
  return m;
}

// Returns false once every font is at the minimum, which ends the shrink loop in reLayout.
bool ZarnTVMetaDataBanner::shrinkFonts() {
  bool shrunk = false;
  const auto shrink = [&shrunk](ui::Label& label) {
    const double size = label.font().pointSize();
    if (size <= kMinimumFontSize) return;
    label.setFont(label.font().fontWithSize(std::max(kMinimumFontSize, size - 1)));
    shrunk = true;
  };
  for (auto& label : lineLabels_) shrink(*label);
  shrink(*explicitLabel_);
  return shrunk;
}

void ZarnTVMetaDataBanner::reLayout() {
  // Without a preset there is no size to fit: nothing is laid out.
  if (maxWidth_ <= 0 || maxHeight_ <= 0) return;
  Measures m = measure();
  // The gap is given up once and stays 0 afterwards. Example: maxHeight 90 and yEdge 10 leave 70 −
  // 2 × gap for the text.
  if (m.total >= maxHeight_ - 2 * yEdge_ - 2 * yGap_) yGap_ = 0;
  while (m.total >= maxHeight_ - 2 * yEdge_ - 2 * yGap_ && shrinkFonts()) m = measure();

  int items = m.tag.height > 0 ? 1 : 0;
  double widestLine = 0;
  for (const auto& line : m.lines) {
    if (line.height > 0) ++items;
    widestLine = std::max(widestLine, line.width);
  }
  // Example: two lines and the tag give three items and two gaps.
  const int gaps = std::max(items - 1, 0);
  // Text that still does not fit at the smallest fonts keeps no edge rather than a negative one.
  yEdge_ = std::max(0.0, std::min(yEdge_, (maxHeight_ - m.total - yGap_ * gaps) / 2));
  // The side edge never goes below 5, even when the widest line fills maxWidth_.
  xEdge_ = std::max(5.0, std::min(xEdge_, (maxWidth_ - widestLine) / 2));
  setBounds({0, 0, std::max(widestLine, m.tag.width) + 2 * xEdge_, 2 * yEdge_ + yGap_ * gaps + m.total});

  double y = yEdge_;
  double previousHeight = -1;
  const auto place = [&](ui::Label& label, ui::Size size) {
    // The first label sits at yEdge_; each later one moves down by the previous height, plus a gap
    // only after a non-empty label, so empty lines take no space.
    if (previousHeight >= 0) y += previousHeight + (previousHeight > 0 ? yGap_ : 0);
    label.setFrame({xEdge_, y, size.width, size.height});
    previousHeight = size.height;
  };
  for (int i = 0; i < 3; ++i) place(*lineLabels_[i], m.lines[i]);
  place(*explicitLabel_, m.tag);
}
