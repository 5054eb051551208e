/*
 * Builds the black header bar of the TV panel and keeps its ticker on the show on air. create
 * constructs the bar and only then subscribes it to schedule updates, filling the ticker at once
 * if a schedule is already stored. onTVScheduleUpdated picks the show on air, writes the ticker
 * text and sizes the ticker; layoutSubviews later centres logo, button and ticker on the bar's
 * height and stretches the ticker over the gap between them. The expand button only posts a
 * notification.
 */
#include "Classes/tv/ZarnTVPullUpHeaderView.h"

#include <cmath>

#include "Classes/model/ZarnTVShow.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

namespace {

// The show on air: the first that has started while the next one has not. The last show never
// qualifies (nothing says when it ends).
std::shared_ptr<ZarnTVShow> showOnAir(const ZarnTVCoordinator::Shows& shows, ns::WallTime now) {
  // A start equal to now counts as started, and a next show starting exactly now still counts as
  // not started. With starts at minutes 0, 60 and 120 and now at 90, the second show is on air; at
  // 150 none is, because the third has no successor.
  const auto started = [now](const ZarnTVShow& show) { return show.startTime() && *show.startTime() <= now; };
  const auto notStarted = [now](const ZarnTVShow& show) { return !show.startTime() || *show.startTime() >= now; };
  // Written as i + 1 < size so an empty list cannot underflow the bound; a null entry makes its
  // pair fail.
  for (std::size_t i = 0; i + 1 < shows.size(); ++i) {
    if (shows[i] && shows[i + 1] && started(*shows[i]) && notStarted(*shows[i + 1])) return shows[i];
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<ZarnTVPullUpHeaderView> ZarnTVPullUpHeaderView::create(ui::Rect frame) {
  auto header = std::make_shared<ZarnTVPullUpHeaderView>(frame);
  // Subscribing after make_shared gives ns::weakFrom an owner; a bar built with the constructor
  // alone never follows the schedule.
  header->observeSchedule();
  return header;
}

ZarnTVPullUpHeaderView::ZarnTVPullUpHeaderView(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::blackColor());
  setUserInteractionEnabled(true);

  logo_ = ui::ImageView::withImageNamed(kLogoImage);
  addSubview(logo_);

  pullUpButton_ = ui::Button::create({0, 0, 40, 40});
  pullUpButton_->setImage(ui::Image::imageNamed(kExpandImage));
  pullUpButton_->setAccessibilityLabel(ns::localizedString("TV_ExpandPanel_Label"));
  pullUpButton_->setImageEdgeInsets({-20, -40, -20, -40});
  pullUpButton_->addTarget(
      this, [this](ui::Control&) { onExpandButtonTapped(); }, ui::ControlEventTouchUpInside);
  addSubview(pullUpButton_);

  captionLabel_ = ZMAutoScrollLabel::create();
  captionLabel_->setBackgroundColor(ui::Color::clearColor());
  captionLabel_->setTextColor(ui::Color::whiteColor());
  captionLabel_->setTextFont(ui::Font::fontWithName("ProximaNovaA-Semibold", 14));
  captionLabel_->setEmptySpaceBetweenIteration(kTickerGap);
  captionLabel_->setPauseInterval(kTickerPause);
  captionLabel_->setScrollSpeed(kTickerSpeed);
  addSubview(captionLabel_);
}

void ZarnTVPullUpHeaderView::observeSchedule() {
  scheduleObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      kZarnTVScheduleUpdatedNotification,
      ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpHeaderView::onTVScheduleUpdated));
  // A schedule already stored fills the ticker now, since its update may have been posted before
  // this bar subscribed.
  if (!ZarnTVCoordinator::defaultCoordinator().schedule().empty()) onTVScheduleUpdated();
}

void ZarnTVPullUpHeaderView::setShowPullUpButton(bool show) {
  if (show == showPullUpButton_) return;
  showPullUpButton_ = show;
  pullUpButton_->setImage(ui::Image::imageNamed(show ? kExpandImage : kCollapseImage));
  pullUpButton_->setAccessibilityLabel(ns::localizedString(show ? "TV_ExpandPanel_Label" : "TV_CollapsePanel_Label"));
  setNeedsLayout();
}

void ZarnTVPullUpHeaderView::setShowTicker(bool show) {
  if (show == showTicker_) return;
  showTicker_ = show;
  if (show) {
    // startOver restarts the marquee from its beginning as it becomes visible again.
    captionLabel_->startOver();
    captionLabel_->setAlpha(1);
  } else {
    captionLabel_->stopAnimation();
    captionLabel_->setAlpha(0);
  }
}

void ZarnTVPullUpHeaderView::onExpandButtonTapped() {
  ns::NotificationCenter::defaultCenter().post(kZarnTVHeaderExpandButtonTappedNotification);
}

void ZarnTVPullUpHeaderView::onTVScheduleUpdated() {
  const auto shows = ZarnTVCoordinator::defaultCoordinator().schedule();
  const auto show = showOnAir(shows, ns::Clock::current().now());
  if (!show) return;
  captionLabel_->setText("Live Now \"" + show->title().value_or("") + "\" - " + show->description().value_or(""));
  // With a 320-point bar, a 100-point logo and the 40-point button, the text is measured within
  // 140 points; in a 50-point bar a 17-point-high text lands at y = ceil(16.5) = 17.
  // layoutSubviews then sets the width to 160, the gap less 20, and keeps this height.
  const double space = frame().width() - logo_->frame().width() - pullUpButton_->frame().width() - 40;
  const double barHeight = bounds().height();
  const auto measured = ui::sizeWithFont(captionLabel_->text(), captionLabel_->textFont(), {space, barHeight});
  captionLabel_->setFrame(
      {logo_->frame().width() + 20, std::ceil((barHeight - measured.height) / 2), measured.width, measured.height});
  // The marquee restarts only when the measured frame has some area.
  if (!captionLabel_->bounds().isEmpty()) captionLabel_->startOver();
  setNeedsLayout();
}

void ZarnTVPullUpHeaderView::layoutSubviews() {
  const double height = frame().height();
  const double width = frame().width();
  const auto logoFrame = logo_->frame();
  // The logo keeps 10 points from the left edge and the button touches the right edge, both
  // centred on the bar's height.
  logo_->setCenter({logoFrame.width() / 2 + 10, height / 2});
  const auto buttonFrame = pullUpButton_->frame();
  pullUpButton_->setCenter({width - buttonFrame.width() / 2, height / 2});
  const auto tickerHeight = captionLabel_->frame().height();
  captionLabel_->setFrame({logoFrame.width() + 20, std::ceil((bounds().height() - tickerHeight) / 2),
                           width - logoFrame.width() - buttonFrame.width() - 20, tickerHeight});
}
