/*
 * Builds the schedule strip's tiles in a scroll view, one column per show from the coordinator's
 * schedule, and turns a tile's button press back into that tile's show. layoutSubviews calls
 * rebuildTiles, which throws away every tile and lays all of them out again from the left edge.
 * Each tile's right edge sets where the next column starts. laidOutShows_ keeps the list the tiles
 * were built from. A button's tag is the show's index in that list, which is how
 * remindButtonPressed finds its show. A schedule-updated notification only calls setNeedsLayout,
 * so the rebuild waits for the next layout pass.
 */
#include "Classes/tv/ZarnTVScheduleHeader.h"

#include <algorithm>

#include "Classes/model/ZarnTVShow.h"
#include "Classes/tv/ZMEventGenerator.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

constexpr double kStripAlpha = 0.9;
constexpr double kSeparatorInset = 10;
constexpr double kReminderMarkGap = 5;
constexpr const char* kStartTimeFont = "ProximaNovaA-Bold";
constexpr const char* kTitleFont = "ProximaNovaA-Semibold";
constexpr const char* kDescriptionFont = "ProximaNovaA-Light";

// Built once on first call and shared by every later call.
const ui::Color& startTimeGrey() {
  static const ui::Color grey = ui::Color::rgb(0.6, 0.6, 0.6);
  return grey;
}

const ui::Color& liveRed() {
  static const ui::Color red = ui::Color::rgb(1.0, 0, 49.0 / 255);
  return red;
}

// A label at `origin` sized to `text` in `font` within the text box.
std::shared_ptr<ui::Label> textLabel(const std::string& text, const ui::Font& font, const ui::Color& colour, int lines,
                                     ui::Point origin, ui::Size box) {
  // The frame is the text's size in `font`, capped by `box`, so a long title wraps or stops at the
  // box's limits.
  auto label = ui::Label::create(ui::Rect(origin, ui::sizeWithFont(text, font, box)));
  label->setText(text);
  label->setFont(font);
  label->setTextColor(colour);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setNumberOfLines(lines);
  return label;
}

}  // namespace

const ZarnTVScheduleHeader::Metrics& ZarnTVScheduleHeader::metrics() {
  // Chosen again on every call: the pad idiom gets the pad metrics, and any other idiom gets the
  // phone metrics.
  return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad ? kPadMetrics : kPhoneMetrics;
}

std::shared_ptr<ZarnTVScheduleHeader> ZarnTVScheduleHeader::sharedHeader() {
  static ns::SingletonHolder<ZarnTVScheduleHeader> holder([] {
    // The rectangle passed here has no effect, because the constructor sets its own frame.
    auto strip = std::make_shared<ZarnTVScheduleHeader>(ui::Rect());
    strip->setShowHorizontalScrollBar(false);
    return strip;
  });
  return holder.shared();
}

ZarnTVScheduleHeader::ZarnTVScheduleHeader(ui::Rect) {
  NS_ASSERT_MAIN_THREAD();
  // The strip spans the main screen's width at the idiom's height, then follows its superview's
  // width.
  setFrame(ui::Rect(0, 0, ui::Screen::mainScreen()->bounds().width(), metrics().height));
  setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  setBackgroundColor(ui::Color::blackColor().withAlpha(kStripAlpha));
  setOpaque(false);
  // The strip lives for the process, so the observer may name it plainly.
  scheduleObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      kZarnTVScheduleUpdatedNotification, [this](const ns::Notification&) { setNeedsLayout(); });
  // The scroll view starts at the strip's bounds and resizes with it, and rebuildTiles sets it to
  // the bounds again.
  scrollView_ = std::make_shared<ui::ScrollView>(bounds());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  addSubview(scrollView_);
}

void ZarnTVScheduleHeader::setShowHorizontalScrollBar(bool show) {
  // Setting the same value again does nothing.
  if (show == showHorizontalScrollBar_) return;
  showHorizontalScrollBar_ = show;
  scrollView_->setShowsHorizontalScrollIndicator(show);
}

void ZarnTVScheduleHeader::setScrollViewDelegate(std::weak_ptr<ui::ScrollViewDelegate> delegate) {
  scrollView_->setScrollDelegate(std::move(delegate));
}

void ZarnTVScheduleHeader::layoutSubviews() {
  NS_ASSERT_MAIN_THREAD();
  // Every layout pass rebuilds all tiles from scratch, not only the ones that changed.
  rebuildTiles();
}

void ZarnTVScheduleHeader::rebuildTiles() {
  const Metrics& m = metrics();
  // Iterates over a copy because removeFromSuperview shrinks the scroll view's own subview list
  // during the loop.
  for (const auto& tile : std::vector(scrollView_->subviews())) tile->removeFromSuperview();
  scrollView_->setFrame(bounds());
  const double height = scrollView_->bounds().height();

  laidOutShows_ = ZarnTVCoordinator::defaultCoordinator().schedule();
  // With no shows there are no tiles, and the stored list is empty too, so any later button press
  // is ignored.
  if (laidOutShows_.empty()) {
    scrollView_->setContentSize({m.columnGap, height});
    return;
  }

  const ui::Font startFont = ui::Font::fontWithName(kStartTimeFont, m.startTimeFontSize);
  const ui::Font titleFont = ui::Font::fontWithName(kTitleFont, m.titleFontSize);
  const ui::Font descriptionFont = ui::Font::fontWithName(kDescriptionFont, m.descriptionFontSize);
  const ui::Size box{m.textWidthLimit, m.textHeightLimit};
  const ns::WallTime now = ns::Clock::current().now();

  double rightEdge = 0;
  for (std::size_t i = 0; i < laidOutShows_.size(); ++i) {
    const ZarnTVShow& show = *laidOutShows_[i];
    // Example with phone metrics (gap 25): the first tile's text sits at 25. If its widest label
    // is 200, rightEdge is 225, the separator goes at 250 and the second tile's text at 275.
    double x = rightEdge + m.columnGap;
    // A separator goes only between tiles, and only when the strip is taller than the top margin.
    // It adds a second gap after it.
    if (i > 0 && bounds().height() > m.topMargin) {
      auto separator = ui::View::create(ui::Rect(x, kSeparatorInset, 1, height - 2 * kSeparatorInset));
      separator->setBackgroundColor(ui::Color::white(0.5, 0.5));
      separator->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
      scrollView_->addSubview(separator);
      x += m.columnGap;
    }

    auto start = textLabel(show.startTimeString(), startFont, startTimeGrey(), 1, {x, m.topMargin}, box);
    scrollView_->addSubview(start);
    if (i > 0) {
      auto mark = ui::ImageView::withImageNamed("zarntv_reminder_logo.png");
      // The mark sits 5 points right of the start label and 1 point above its top, at the image's
      // own size.
      mark->setFrame(ui::Rect(start->frame().maxX() + kReminderMarkGap, start->frame().minY() - 1,
                              mark->bounds().width(), mark->bounds().height()));
      scrollView_->addSubview(mark);
    }
    const ZarnTVShow* next = i + 1 < laidOutShows_.size() ? laidOutShows_[i + 1].get() : nullptr;
    // next is null for the last show. When the show answers true, the start text becomes the
    // localized "Live Now" in red.
    if (show.isOnAirBefore(next, now)) {
      const std::string live = ns::localizedString("Live Now");
      start->setTextColor(liveRed());
      start->setText(live);
      // The label is resized to fit the new text, keeping its origin. This must happen before the
      // title is placed, because the title's y uses the start label's height.
      start->setFrame(ui::Rect(start->frame().origin, ui::sizeWithFont(live, startFont, box)));
    }

    auto title = textLabel(show.title().value_or(""), titleFont, ui::Color::whiteColor(), 0,
                           {x, m.topMargin + start->frame().height() + m.lineGap}, box);
    scrollView_->addSubview(title);
    auto description = textLabel(show.description().value_or(""), descriptionFont, ui::Color::whiteColor(), 0,
                                 {x, title->frame().maxY() + m.lineGap}, box);
    scrollView_->addSubview(description);

    if (i > 0) {
      auto remind = ui::Button::buttonWithType(ui::ButtonType::Custom);
      const ui::Rect startFrame = start->frame();
      // The clear button spans from the start label's top-left across the wider of title and
      // description, down to the description's bottom.
      remind->setFrame(ui::Rect(startFrame.minX(), startFrame.minY(),
                                std::max(title->frame().width(), description->frame().width()),
                                description->frame().maxY() - startFrame.minY()));
      // The tag carries the tile's index in laidOutShows_, which remindButtonPressed reads back.
      remind->setTag(static_cast<int>(i));
      remind->addTarget(
          this,
          [this](ui::Control& sender) {
            if (auto* button = dynamic_cast<ui::Button*>(&sender)) remindButtonPressed(*button);
          },
          ui::ControlEventTouchUpInside);
      scrollView_->addSubview(remind);
    }
    // The column is as wide as its widest label. The reminder mark's width is not counted.
    rightEdge = x + std::max({start->frame().width(), title->frame().width(), description->frame().width()});
  }
  // One more gap follows the last column.
  scrollView_->setContentSize({rightEdge + m.columnGap, height});
}

void ZarnTVScheduleHeader::remindButtonPressed(ui::Button& button) {
  NS_ASSERT_MAIN_THREAD();
  const int index = button.tag();
  // The first tile is on air: nothing to be reminded of.
  if (index <= 0 || static_cast<std::size_t>(index) >= laidOutShows_.size()) return;
  // The show this tile was laid out with, even when a newer schedule has come in since.
  ZMEventGenerator::generateEventForShow(laidOutShows_[static_cast<std::size_t>(index)]);
}
