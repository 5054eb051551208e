#pragma once
// The horizontally scrolling strip of the TV channel's schedule, one for the process, which the
// TV control overlay lays over the full-screen picture. Each layout pass rebuilds its tiles from
// the coordinator's stored schedule, in order: the start time (or "Live Now" in red for the show on
// air while a later one has not started), the title and the description, columns split by thin
// separators. Every show after the first carries a reminder mark and a clear button over its text
// that asks ZMEventGenerator for a reminder of the show that tile was laid out with. A schedule
// update marks the strip for layout.
//
//   auto strip = ZarnTVScheduleHeader::sharedHeader();
//   strip->setScrollViewDelegate(overlay);
//
// Main thread only.

#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class ZarnTVShow;

class ZarnTVScheduleHeader : public ui::View {
public:
  // The measures of one idiom (phone or tablet).
  struct Metrics {
    double height;
    double columnGap;        // G
    double topMargin;        // T
    double lineGap;          // L
    double textHeightLimit;  // Hmax
    double startTimeFontSize;
    double titleFontSize;
    double descriptionFontSize;
    double textWidthLimit;
  };
  static constexpr Metrics kPhoneMetrics{120, 25, 10, 3, 30, 14, 27, 13, 240};
  static constexpr Metrics kPadMetrics{140, 20, 20, 10, 40, 16, 30, 13, 240};
  // The measures of the device the process runs as.
  static const Metrics& metrics();

  // The one strip, made on first use (a clean one in each test).
  static std::shared_ptr<ZarnTVScheduleHeader> sharedHeader();
  // The given rectangle is ignored: the strip is the main screen's width and its idiom's height.
  explicit ZarnTVScheduleHeader(ui::Rect ignored);

  void setShowHorizontalScrollBar(bool show);
  bool showHorizontalScrollBar() const { return showHorizontalScrollBar_; }
  void setScrollViewDelegate(std::weak_ptr<ui::ScrollViewDelegate> delegate);
  std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_; }

  void layoutSubviews() override;
  // A tile's reminder button: asks for a reminder of the show its tile showed (none for the first).
  void remindButtonPressed(ui::Button& button);

  // The shows the tiles were last laid out with, in order.
  const std::vector<std::shared_ptr<ZarnTVShow>>& laidOutShows() const { return laidOutShows_; }

private:
  void rebuildTiles();

  std::shared_ptr<ui::ScrollView> scrollView_;
  bool showHorizontalScrollBar_ = false;
  std::vector<std::shared_ptr<ZarnTVShow>> laidOutShows_;
  ns::ObserverToken scheduleObserver_;
};
