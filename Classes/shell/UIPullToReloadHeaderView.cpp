/*
 * Draws and drives the pull-to-reload header that sits above a scroll view's content. The
 * constructor lays out the status and last-update labels, the arrow and a spinner that hides when
 * stopped, all measured from the frame's bottom. setStatus moves between pull, release and
 * loading: it changes the text, turns the arrow, swaps arrow and spinner and may play a sound.
 * startReloading and finishReloading pair that with a change to the scroll view's top inset; the
 * finish takes its inset from the delegate. The three sounds are released on destruction.
 */
#include "Classes/shell/UIPullToReloadHeaderView.h"

#include <numbers>
#include <string>

#include "Classes/model/FormatText.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Drawing.h"

namespace zarn {
namespace {

// Labels are laid out 320 wide; their flexible width keeps the centred text centred as the view
// widens.
constexpr double kWidth = 320;
constexpr double kArrowFlipDuration = 0.18;
constexpr double kStartReloadDuration = 0.2;
constexpr double kFinishReloadDuration = 0.3;

ui::Color backgroundColour() { return ui::Color::rgb255(30, 30, 32); }
ui::Color textColour() { return ui::Color::rgb255(200, 200, 200); }
ui::Color ruleColour() { return ui::Color::rgb255(50, 50, 50); }

}  // namespace

UIPullToReloadHeaderView::UIPullToReloadHeaderView(ui::Rect frame) : ui::View(frame) {
  // Every subview's y is measured up from the bottom edge. With a height of 65, the status label
  // sits at 17, the last-update label at 35, the arrow at 0 and the spinner at 27.
  const double h = frame.height();
  setBackgroundColor(backgroundColour());
  setAutoresizingMask(ui::AutoresizingFlexibleWidth);

  statusLabel_ = makeLabel(ui::Rect(0, h - 48, kWidth, 20), ui::Font::boldSystemFontOfSize(13));
  statusLabel_->setText(ns::localizedString("pull_refresh_pull_down"));
  lastUpdatedLabel_ = makeLabel(ui::Rect(0, h - 30, kWidth, 20), ui::Font::systemFontOfSize(12));
  lastUpdatedLabel_->setText(ns::localizedString("pull_refresh_never_update"));

  arrowImage_ = ui::ImageView::create(ui::Rect(25, h - 65, 30, 55));
  arrowImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
  arrowImage_->setImage(ui::Image::imageNamed("arrow.png"));
  addSubview(arrowImage_);

  activityView_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
  activityView_->setFrame(ui::Rect(25, h - 38, 20, 20));
  activityView_->setHidesWhenStopped(true);
  addSubview(activityView_);
}

UIPullToReloadHeaderView::~UIPullToReloadHeaderView() {
  // Each of the header's three sounds is released here.
  media::disposeSystemSound(popSound_);
  media::disposeSystemSound(pull1Sound_);
  media::disposeSystemSound(pull2Sound_);
}

std::shared_ptr<ui::Label> UIPullToReloadHeaderView::makeLabel(ui::Rect frame, const ui::Font& font) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(textColour());
  label->setBackgroundColor(backgroundColour());
  label->setOpaque(true);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  addSubview(label);
  return label;
}

void UIPullToReloadHeaderView::setStatus(int status, bool animated) {
  // Repeating the current status does nothing, so text, arrow and sound change only on a real
  // transition.
  if (status == status_) return;
  status_ = status;
  switch (status) {
    case kStatusReleaseToReload:
      statusLabel_->setText(ns::localizedString("pull_refresh_release"));
      flipImage(true, animated);
      setActivityView(false);
      // Sounds play only for animated changes, so a status set without animation is silent.
      if (animated) media::playAlertSound(pull1Sound_);
      break;
    case kStatusPullToReload:
      statusLabel_->setText(ns::localizedString("pull_refresh_pull_down"));
      flipImage(false, animated);
      setActivityView(false);
      if (animated) media::playAlertSound(pull2Sound_);
      break;
    // Loading hides the arrow behind the running spinner and plays no sound here; startReloading
    // plays its own.
    case kStatusLoading:
      statusLabel_->setText(ns::localizedString("process_Loading"));
      flipImage(false, animated);
      setActivityView(true);
      break;
    // An unknown value is still stored in status_ but changes nothing on screen.
    default:
      break;
  }
}

void UIPullToReloadHeaderView::setTopInset(ui::ScrollView& scrollView, double top, bool animated, double duration) {
  // Only the top inset is set; the other three edges become zero.
  const ui::EdgeInsets inset{top, 0, 0, 0};
  if (animated) {
    ui::View::animateWithDuration(duration, [&scrollView, inset] { scrollView.setContentInset(inset); });
  } else {
    scrollView.setContentInset(inset);
  }
}

void UIPullToReloadHeaderView::startReloading(ui::ScrollView& scrollView, bool animated) {
  setStatus(kStatusLoading, animated);
  setTopInset(scrollView, kLoadingTopInset, animated, kStartReloadDuration);
  // This sound plays even when animated is false, unlike the ones in setStatus.
  media::playAlertSound(pull2Sound_);
}

void UIPullToReloadHeaderView::finishReloading(ui::ScrollView& scrollView, bool animated) {
  setStatus(kStatusPullToReload, animated);
  const auto owner = delegate_.lock();
  // Without a live delegate the inset returns to zero; otherwise the delegate chooses the resting
  // top inset.
  setTopInset(scrollView, owner ? owner->topInsetAfterReload() : 0, animated, kFinishReloadDuration);
  media::playAlertSound(popSound_);
}

void UIPullToReloadHeaderView::setLastUpdatedDate(std::optional<ns::WallTime> date) {
  lastUpdatedDate_ = date;
  if (!date) {
    lastUpdatedLabel_->setText(ns::localizedString("pull_refresh_never_update"));
    return;
  }
  const auto formatter = ns::DateFormatter::withStyles(ns::DateStyle::Short, ns::DateStyle::Short);
  const std::string shown = formatter.stringFromDate(*date);
  const std::string format = ns::localizedString("pull_refresh_last_update");
  // The formatted date fills the localized format. If formatChecked gives no result, the raw
  // format string is shown.
  lastUpdatedLabel_->setText(formatChecked(format, {shown}).value_or(format));
}

void UIPullToReloadHeaderView::flipImage(bool flip, bool animated) {
  // An identity transform means the arrow is upright. The method returns early when the arrow is
  // already as wanted: turned for flip, upright otherwise.
  const bool upright = arrowImage_->transform().isIdentity();
  if (flip != upright) return;
  // Turning by pi points the arrow the other way.
  const auto target = flip ? ui::AffineTransform::makeRotation(std::numbers::pi) : ui::AffineTransform::identity();
  auto arrow = arrowImage_;
  if (animated) {
    ui::View::animateWithDuration(kArrowFlipDuration, [arrow, target] { arrow->setTransform(target); });
  } else {
    arrow->setTransform(target);
  }
}

void UIPullToReloadHeaderView::setActivityView(bool on) {
  // The arrow's hidden flag tracks whether the spinner runs, so a repeated call with the same
  // value does nothing.
  if (on && !arrowImage_->isHidden()) {
    activityView_->startAnimating();
    arrowImage_->setHidden(true);
  } else if (!on && arrowImage_->isHidden()) {
    activityView_->stopAnimating();
    arrowImage_->setHidden(false);
  }
}

media::SystemSoundID UIPullToReloadHeaderView::createSound(std::string_view name) {
  const auto file = ns::Bundle::pathForResource("PullToReload.bundle/" + std::string(name), "caf");
  // A missing sound file gives ID 0.
  return file ? media::createSystemSound(*file) : 0;
}

void UIPullToReloadHeaderView::drawRect(const ui::Rect& rect) {
  ui::View::drawRect(rect);
  auto* context = ui::currentContext();
  if (!context) return;
  const ui::Rect b = bounds();
  // Saving and restoring the state keeps the stroke colour and line width from affecting later
  // drawing.
  context->saveState();
  context->setStrokeColor(ruleColour());
  context->setLineWidth(1);
  ui::BezierPath rule;
  // The one-point rule runs along the bottom row, at height - 1, across the full width.
  rule.moveTo({0, b.height() - 1});
  rule.lineTo({b.width(), b.height() - 1});
  rule.setLineWidth(1);
  rule.stroke();
  context->restoreState();
}

}  // namespace zarn
