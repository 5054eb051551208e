/*
 * Builds and refreshes the stream diagnostics panel. The constructor makes four stacked white
 * labels. The update methods rewrite a label's text or a stored string and ask for layout.
 * layoutSubviews restacks the labels by measuring each text, and rates are formatted by rateText.
 */
#include "Classes/analytics/StreamDebugView.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace {

// The platform's "%f": six decimals.
std::string fixedSix(double value) {
  char text[64];
  // snprintf truncates longer output to fit the 64-byte buffer, so the result is at most 63
  // characters.
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

}  // namespace

StreamDebugView::StreamDebugView(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white(0.3, 0.7));
  observedBitrateLabel_ = makeLine("Observed bitrate:");
  observedBitrateLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  numDroppedFramesLabel_ = makeLine("Number of dropped frames:");
  dimesionLabel_ = makeLine("Dimension:");
  currentUrlLabel_ = makeLine("Currently Played URL:");
  // Zero lines lets the URL wrap to whatever height layoutSubviews measures for it.
  currentUrlLabel_->setNumberOfLines(0);
}

std::shared_ptr<ui::Label> StreamDebugView::makeLine(const std::string& text) {
  auto label = ui::Label::create();
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFontOfSize(kFontSize));
  label->setText(text);
  // Labels become subviews here; layoutSubviews sets their frames later.
  addSubview(label);
  return label;
}

std::string StreamDebugView::rateText(double bitsPerSecond) {
  // Multiplying by 0.125 turns bits into bytes, then each division by 1024 gives KB and MB.
  // Example: 8,388,608 bit/s is exactly 1 MB, which is not above 1, so it shows "1024.000000
  // KB/s"; 16,777,216 bit/s shows "2.000000 MB/s".
  const double kilobytes = bitsPerSecond * 0.125 / 1024;
  const double megabytes = kilobytes / 1024;
  return megabytes > 1 ? fixedSix(megabytes) + " MB/s" : fixedSix(kilobytes) + " KB/s";
}

void StreamDebugView::updateObservedBitrate(double bitsPerSecond) {
  observedBitrateLabel_->setText("Bitrate: " + rateText(bitsPerSecond));
  // Layout is requested because the new text may change the label's measured size.
  setNeedsLayout();
}

void StreamDebugView::updateIndicatedBitrate(double bitsPerSecond) {
  indicatedBitrateText_ = "Indicated bitrate: " + rateText(bitsPerSecond);
  setNeedsLayout();
}

void StreamDebugView::updateServerAddress(const std::string& address) {
  serverAddressText_ = "Server Address: " + address;
  setNeedsLayout();
}

void StreamDebugView::updateNumberOfDroppedFrames(int frames) {
  numDroppedFramesLabel_->setText("Number of dropped frames: " + std::to_string(frames));
  setNeedsLayout();
}

void StreamDebugView::updateRenditions(const std::vector<ns::URL>&, const ns::URL& currentlyPlayed) {
  // Unlike the other updates this one does not ask for layout; the new URL is measured at the next
  // layout pass.
  currentUrlLabel_->setText("Currently Played URL:\n" + currentlyPlayed.absoluteString());
}

void StreamDebugView::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Rect box = bounds();
  // Example: a 320×200 panel gives 310-wide boxes. The first starts at y 20, and if it measures 17
  // high the second starts at 47.
  const double width = std::max(0.0, box.width() - 2 * kLeft);
  double top = kFirstTop;
  for (const auto& label : {observedBitrateLabel_, numDroppedFramesLabel_, dimesionLabel_, currentUrlLabel_}) {
    // Each box reaches from the current top to the panel's bottom, clamped at zero once the stack
    // passes the bottom.
    const double height = std::max(0.0, box.height() - top);
    const ui::Size fit = ui::sizeWithFont(label->text(), label->font(), ui::Size{width, height});
    label->setFrame(ui::Rect(kLeft, top, fit.width, fit.height));
    top += fit.height + kGap;
  }
}
