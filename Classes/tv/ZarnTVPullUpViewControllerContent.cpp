// What the TV panel shows below its bar: the mini player with the control overlay, the Watch Later
// and Share buttons, the schedule list with its reminder rows; and how it answers the player, the
// overlay, a dropped Facebook connection and network changes.

#include <algorithm>
#include <cmath>

#include "Classes/model/Video.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/session/ZMFacebookConnection.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/StyledButtons.h"
#include "Classes/tv/ZMEventGenerator.h"
#include "Classes/tv/ZarnRotationHelperViewController.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPullUpHeaderView.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"

namespace {

// Builds and runs the part of the TV panel below its bar: a 16:9 mini player with its control
// overlay, Watch Later and Share buttons, and a schedule table that fills the rest of the panel.
// setupContent must run first, since every other method here uses the player, control view and
// table it creates. The schedule is held as a local copy in schedules_, refreshed from the
// coordinator on its update notification and read by the table callbacks. Player delegate calls
// and notifications (schedule, Facebook logout, reachability, orientation) then adjust the
// overlay, the banner, the player and TV-out.
const ui::Color kStartGrey = ui::Color::rgb(0.6, 0.6, 0.6);
// Colour of the start label when the show is on air; kStartGrey is used otherwise.
const ui::Color kLiveRed = ui::Color::rgb(1.0, 0, 49.0 / 255);
// Record label marking the channel's promotional spots; compared without regard to case.
constexpr const char* kPromotionalSpotsLabel = "ZARNTVSPOTS";

}  // namespace

void ZarnTVPullUpViewController::setupContent() {
  auto panel = view();
  const double width = panel->frame().width();
  const double barHeight = header_->frame().height();
  const double miniWidth = width - 20;
  // A 10-point margin on each side and a 16:9 height rounded up: a 320-wide panel gives a 300 by
  // 169 player (300 * 9 / 16 = 168.75).
  miniPlayerFrame_ = {10, barHeight, miniWidth, std::ceil(miniWidth * 9 / 16)};

  movieContainerView_ = ui::View::create(miniPlayerFrame_);
  movieContainerView_->setBackgroundColor(ui::Color::white(0.1, 0.9));
  movieContainerView_->setClipsToBounds(false);
  panel->addSubview(movieContainerView_);
  // The recognizer holds only a weak reference, so it cannot keep the controller alive.
  pinch_ = std::make_shared<ui::PinchGestureRecognizer>([weak = weakSelf()](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->handlePinch(static_cast<ui::PinchGestureRecognizer&>(recognizer));
  });
  movieContainerView_->addGestureRecognizer(pinch_);

  zarnTVPlayer_ = ZarnTVPlayer::initWithBaseView(movieContainerView_);
  // The shared_ptr shares ownership with self() but points at this, so the player holds the
  // controller's own lifetime rather than a separate one.
  zarnTVPlayer_->setDelegate(std::shared_ptr<ZarnTVPlayerDelegate>(self(), this));
  zarnTVPlayer_->setEnableBufferingIndicator(true);
  zarnTVPlayer_->setStreamUrl(ZarnTVCoordinator::defaultCoordinator().streamUrl());
  zarnTVPlayer_->setShowZarnTVLogo(false);

  const auto buttonFont = ui::Font::fontWithName("ProximaNovaA-Semibold", 16);
  const auto grey = ui::Color::grayColor();
  const auto white = ui::Color::whiteColor();
  const double buttonsY = miniPlayerFrame_.maxY() + 10;
  watchLaterButton_ = zarn::buttonWithClearBackgroundWithText(
      ns::localizedString("zarn_tv_watch_later_button_title"), ui::Image::imageNamed("zarntv_watch_later_iPhone.png"),
      buttonFont, grey, white, 5, 100, barHeight, 160, barHeight);
  const auto watchLaterSize = watchLaterButton_->frame().size;
  // The helper's returned size is kept; only the origin is moved, 10 points in and 10 below the
  // player.
  watchLaterButton_->setFrame({10, buttonsY, watchLaterSize.width, watchLaterSize.height});
  watchLaterButton_->addTarget(
      this,
      [weak = weakSelf()](ui::Control&) {
        if (auto self = weak.lock()) self->onWatchLaterButtonTapped();
      },
      ui::ControlEventTouchUpInside);
  panel->addSubview(watchLaterButton_);

  shareButton_ = zarn::buttonWithClearBackgroundWithText(ns::localizedString("zarn_tv_share_button_title"),
                                                         ui::Image::imageNamed("zarntv_share_button_iPhone.png"),
                                                         buttonFont, grey, white, 3, 70, barHeight, 120, barHeight);
  const auto shareSize = shareButton_->frame().size;
  shareButton_->setFrame(
      {std::max(width * 0.5, watchLaterSize.width + 20), buttonsY, shareSize.width, shareSize.height});
  shareButton_->addTarget(
      this,
      [weak = weakSelf()](ui::Control&) {
        if (auto self = weak.lock()) self->onShareButtonTapped(*self->shareButton_);
      },
      ui::ControlEventTouchUpInside);
  panel->addSubview(shareButton_);

  // A copy taken here; onScheduleUdpated replaces it before the table reloads.
  schedules_ = ZarnTVCoordinator::defaultCoordinator().schedule();

  const double buttonsHeight = std::max(watchLaterSize.height, shareSize.height);
  // Its top is barHeight + player height + 10 + buttonsHeight and its height subtracts exactly
  // those sums, so its bottom edge meets the panel's bottom.
  scheduleTableView_ =
      ui::TableView::create({0, buttonsY + buttonsHeight, width,
                             panel->frame().height() - barHeight - miniPlayerFrame_.height() - buttonsHeight - 10},
                            ui::TableViewStyle::Plain);
  scheduleTableView_->setBackgroundColor(ui::Color::blackColor());
  scheduleTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  scheduleTableView_->setRowHeight(kScheduleRowHeight);
  scheduleTableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self(), this));
  scheduleTableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self(), this));
  panel->addSubview(scheduleTableView_);

  // The full-screen veil, just below the picture.
  veil_ = ui::View::create(ui::Screen::mainScreen()->bounds());
  veil_->setBackgroundColor(ui::Color::blackColor());
  veil_->setAlpha(0);
  panel->bringSubviewToFront(movieContainerView_);
  // The container is brought to the front first, so the veil, inserted just below it, dims every
  // other view of the panel but not the picture.
  panel->insertSubviewBelow(veil_, movieContainerView_);

  movieControlView_ = ZarnTVControlView::create(movieContainerView_->bounds());
  // The overlay follows the container's size as it grows to full screen and shrinks back.
  movieControlView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  movieContainerView_->addSubview(movieControlView_);
  movieControlView_->setDelegate(std::shared_ptr<ZarnTVControlViewDelegate>(self(), this));
  movieControlView_->setAlpha(1);
  movieControlView_->setEnableControlHeader(false);
  // The controls fading in and out change nothing else on the panel.
  movieControlView_->setHeaderWillHideBlock([] {});
  movieControlView_->setHeaderWillShowBlock([] {});

  contentObservers_.push_back(
      observe(kZarnTVScheduleUpdatedNotification, &ZarnTVPullUpViewController::onScheduleUdpated));
  contentObservers_.push_back(
      observe(kFacebookLoggedOutNotification, &ZarnTVPullUpViewController::onFacebookLoggedOut));
  contentObservers_.push_back(
      observe(sys::kReachabilityChangedNotification, &ZarnTVPullUpViewController::onReachabilityChanged));
  contentObservers_.push_back(
      observe(ui::UIDeviceOrientationDidChangeNotification, &ZarnTVPullUpViewController::onOrientationChanged));
  // Without this call the device would not post the orientation notifications that
  // onOrientationChanged needs.
  ui::Device::currentDevice().beginGeneratingDeviceOrientationNotifications();
}

// The schedule list ----------------------------------------------------------------------------------

void ZarnTVPullUpViewController::onScheduleUdpated() {
  schedules_ = ZarnTVCoordinator::defaultCoordinator().schedule();
  scheduleTableView_->reloadData();
}

int ZarnTVPullUpViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(schedules_.size());
}

std::shared_ptr<ui::TableViewCell> ZarnTVPullUpViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  // Subviews are built only for a new cell; a reused cell already has them, and the tags let
  // fillScheduleCell find them in both cases.
  auto cell = table.dequeueReusableCellWithIdentifier(kScheduleCellId);
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kScheduleCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    auto start = ui::Label::create();
    start->setTag(kStartLabelTag);
    start->setBackgroundColor(ui::Color::clearColor());
    start->setFont(ui::Font::boldSystemFontOfSize(14));
    content->addSubview(start);
    auto icon = ui::ImageView::withImageNamed("zarntv_reminder_logo.png");
    icon->setTag(kReminderIconTag);
    content->addSubview(icon);
    auto title = ui::Label::create();
    title->setTag(kTitleLabelTag);
    title->setBackgroundColor(ui::Color::clearColor());
    title->setTextColor(ui::Color::whiteColor());
    title->setFont(ui::Font::fontWithName("ProximaNovaA-Semibold", 27));
    title->setNumberOfLines(1);
    content->addSubview(title);
    auto description = ui::Label::create();
    description->setTag(kDescriptionLabelTag);
    description->setBackgroundColor(ui::Color::clearColor());
    description->setTextColor(ui::Color::whiteColor());
    description->setFont(ui::Font::fontWithName("ProximaNovaA-Light", 13));
    description->setNumberOfLines(0);
    content->addSubview(description);
    // Width is taken from the panel when the cell is built; fillScheduleCell changes only its
    // origin.
    auto separator = ui::View::create({0, 0, view()->frame().width() - 20, 1});
    separator->setTag(kSeparatorTag);
    separator->setBackgroundColor(ui::Color::white(1, 0.1));
    content->addSubview(separator);
  }
  fillScheduleCell(*cell, path.row);
  return cell;
}

void ZarnTVPullUpViewController::fillScheduleCell(ui::TableViewCell& cell, int row) {
  // at() throws on a row past the copy, which can happen only if the table and schedules_
  // disagree.
  const auto& show = schedules_.at(static_cast<std::size_t>(row));
  const auto now = ns::Clock::current().now();
  const double cellWidth = cell.frame().width();
  const double cellHeight = cell.frame().height();
  const double rowHeight = kScheduleRowHeight;
  auto content = cell.contentView();

  auto start = std::static_pointer_cast<ui::Label>(content->viewWithTag(kStartLabelTag));
  start->setTextColor(kStartGrey);
  start->setText(show->startTimeString());
  const auto next = static_cast<std::size_t>(row) + 1;
  // The show after this one, or nullptr for the last row, is passed so the show can tell whether
  // it is still on air now.
  if (show->isOnAirBefore(next < schedules_.size() ? schedules_[next].get() : nullptr, now)) {
    start->setTextColor(kLiveRed);
    start->setText(ns::localizedString("Live Now"));
  }
  const auto startSize = ui::sizeWithFont(start->text(), start->font(), {cellWidth - 20, cellHeight - 10});
  start->setFrame({10, 5, startSize.width, startSize.height});

  auto icon = content->viewWithTag(kReminderIconTag);
  const auto iconSize = icon->frame().size;
  icon->setFrame({start->frame().maxX() + 10, 5, iconSize.width, iconSize.height});
  // Row 0 shows no reminder icon, matching tableViewDidSelectRowAtIndexPath, which ignores that
  // row.
  icon->setHidden(row == 0);

  auto title = std::static_pointer_cast<ui::Label>(content->viewWithTag(kTitleLabelTag));
  title->setText(show->title().value_or(""));
  auto titleSize =
      ui::sizeWithFont(title->text(), title->font(), {cellWidth - 20, rowHeight - 10 - startSize.height - 2});
  // The title is capped at the height of one line of its font, measured on a sample string, so a
  // long title never takes two lines.
  titleSize.height = std::min(titleSize.height, ui::sizeWithFont("AWQ", title->font()).height);
  title->setFrame({10, startSize.height + 7, titleSize.width, titleSize.height});

  auto description = std::static_pointer_cast<ui::Label>(content->viewWithTag(kDescriptionLabelTag));
  description->setText(show->description().value_or(""));
  const double descriptionY = title->frame().maxY() + 2;
  const auto descriptionSize =
      ui::sizeWithFont(description->text(), description->font(), {cellWidth - 20, rowHeight - 5 - descriptionY});
  description->setFrame({10, descriptionY, descriptionSize.width, descriptionSize.height});

  auto separator = content->viewWithTag(kSeparatorTag);
  // No separator under the last row.
  separator->setHidden(next == schedules_.size());
  separator->setFrame({10, rowHeight - 1, separator->frame().width(), 1});
}

void ZarnTVPullUpViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // The running show cannot be reminded of.
  if (path.row <= 0 || static_cast<std::size_t>(path.row) >= schedules_.size()) return;
  ZMEventGenerator::generateEventForShow(schedules_[static_cast<std::size_t>(path.row)]);
}

// Buttons and the overlay ----------------------------------------------------------------------------

void ZarnTVPullUpViewController::onWatchLaterButtonTapped() {
  const auto video = zarnTVPlayer_->currentVideo();
  if (!video) return;
  // The completion is empty, so the result of adding is not handled here.
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().addVideoToZTVWatchLaterPlaylist(video, true, movieContainerView_,
                                                                                  [](auto&&...) {});
}

void ZarnTVPullUpViewController::onShareButtonTapped(ui::Button& sender) {
  const auto video = zarnTVPlayer_->currentShareVideo();
  // A video without an isrc cannot be shared and the tap is dropped.
  if (!video || !video->isrc()) return;
  // While full screen, the share UI is presented from the rotation helper, which then owns the
  // screen; otherwise from this controller.
  std::shared_ptr<ui::ViewController> controller = rotationHelper_;
  if (!controller) controller = self();
  ZMSocialShareManager::defaultManager().onShareButtonTappedOnZarnTV(
      0, video, movieContainerView_->superview(), sender.frame(), controller, [](auto&&...) {}, [](auto&&...) {});
}

void ZarnTVPullUpViewController::onPauseButtonTapped() { zarnTVPlayer_->pauseTVPlayer(); }

void ZarnTVPullUpViewController::onPlayButtonTapped() { zarnTVPlayer_->resumeTVPlayer(); }

// The player's reports -------------------------------------------------------------------------------

void ZarnTVPullUpViewController::zarnTVPlayerDidDetectNewVideo(ZarnTVPlayer&, const std::shared_ptr<Video>& video) {
  if (!video) return;
  // The channel's own promotional spots carry no banner.
  if (video->recordLabel() && ns::equalsIgnoringCase(*video->recordLabel(), kPromotionalSpotsLabel)) {
    video->setTitle(std::nullopt);
    video->setArtist(std::nullopt);
  }
  movieControlView_->updateAndShowMetadataBanner(video);
}

void ZarnTVPullUpViewController::zarnTVPlayerWillPlayMidroll(ZarnTVPlayer&) {
  // No controls during an ad break.
  movieControlView_->removeFromSuperview();
}

void ZarnTVPullUpViewController::zarnTVPlayerWillBeginPlaying(ZarnTVPlayer&) {
  // Re-added only if detached, so a start with no preceding mid-roll does not add it twice.
  if (!movieControlView_->superview()) movieContainerView_->addSubview(movieControlView_);
  zarnTVPlayer_->resumeTVPlayer();
}

// Facebook and the network -----------------------------------------------------------------------------

void ZarnTVPullUpViewController::onFacebookLoggedOut() {
  movieControlView_->hideFullScreenButton();
  // The player is muted, not stopped.
  zarnTVPlayer_->setVolume(0);
}

void ZarnTVPullUpViewController::onReachabilityChanged() {
  // Network changes are ignored while the panel is closed.
  if (!isOpen()) return;
  const bool wifi = sys::Reachability::reachabilityForInternetConnection()->isReachableViaWiFi();
  // Without Wi-Fi playback stops only when the coordinator requires it, but TV-out stops whenever
  // Wi-Fi is lost.
  if (ZarnTVCoordinator::defaultCoordinator().isWifiRequiredForZarnTV() && !wifi) zarnTVPlayer_->stopTVPlayer();
  auto& tvOut = ZARNTVOutManager::defaultManager();
  if (!wifi) {
    tvOut.stopTVOut();
  } else if (tvOut.isTVOutAvailable() && !tvOut.tvoutStarted()) {
    tvOut.startTVOut();
  }
  // Run after each change above so the no-connection message matches the new state.
  zarnTVPlayer_->adjustNoConnectionMessage();
}
