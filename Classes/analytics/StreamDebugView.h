#pragma once
// The stream diagnostics panel a player lays over its video while the bitrate switch of the debug
// store is on: four white lines on translucent dark grey (observed bitrate, dropped frames, a fixed
// "Dimension:" line, the URL being played, which wraps). The player refreshes it; the panel has no
// timer and reads nothing itself.
//
// The indicated bitrate and the server address are formatted when the player hands them over but
// have no line of their own: the panel keeps the texts (indicatedBitrateText, serverAddressText)
// and shows neither.
//
// Layout: each line at x 5, sized to its text within a box (width - 10) wide; the first line's top
// is 20, each next one 10 below the one above; each box reaches down to the panel's bottom.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class StreamDebugView : public ui::View {
public:
  static constexpr double kLeft = 5;
  static constexpr double kFirstTop = 20;
  static constexpr double kGap = 10;
  static constexpr double kFontSize = 14;

  explicit StreamDebugView(ui::Rect frame = {});
  // initWithFrame: the caller chooses the frame.
  static std::shared_ptr<StreamDebugView> create(ui::Rect frame) { return std::make_shared<StreamDebugView>(frame); }

  // Rates in bits per second; the first line becomes "Bitrate: <rate text>".
  void updateObservedBitrate(double bitsPerSecond);
  void updateIndicatedBitrate(double bitsPerSecond);
  void updateServerAddress(const std::string& address);
  void updateNumberOfDroppedFrames(int frames);
  // The rendition list is not shown; the fourth line names the URL played now.
  void updateRenditions(const std::vector<ns::URL>& renditions, const ns::URL& currentlyPlayed);

  // "%f MB/s" above one megabyte a second, else "%f KB/s" (kilo and mega as 1024).
  static std::string rateText(double bitsPerSecond);

  std::shared_ptr<ui::Label> observedBitrateLabel() const { return observedBitrateLabel_; }
  std::shared_ptr<ui::Label> numDroppedFramesLabel() const { return numDroppedFramesLabel_; }
  std::shared_ptr<ui::Label> dimesionLabel() const { return dimesionLabel_; }
  std::shared_ptr<ui::Label> currentUrlLabel() const { return currentUrlLabel_; }
  const std::string& indicatedBitrateText() const { return indicatedBitrateText_; }
  const std::string& serverAddressText() const { return serverAddressText_; }

  void layoutSubviews() override;

private:
  std::shared_ptr<ui::Label> makeLine(const std::string& text);

  std::shared_ptr<ui::Label> observedBitrateLabel_;
  std::shared_ptr<ui::Label> numDroppedFramesLabel_;
  std::shared_ptr<ui::Label> dimesionLabel_;
  std::shared_ptr<ui::Label> currentUrlLabel_;
  std::string indicatedBitrateText_;
  std::string serverAddressText_;
};
