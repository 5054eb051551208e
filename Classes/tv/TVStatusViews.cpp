/*
 * Builds and places the overlays for a video surface: a looping buffering animation centred in the
 * surface, a no-connection image view that animates static pictures under a message label, a Retry
 * button and its caption, and a logo at the top left. Each overlay is made on first need and kept
 * in its member. The show calls add the overlay to the surface or the given base view, and the
 * hide calls take it off. The no-connection view's children are found again by tag when it is laid
 * out, so makeNoConnectionView and layOutNoConnectionView must agree on the tags. The Retry button
 * runs the action given to the constructor.
 */
#include "Classes/tv/TVStatusViews.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

// Tags by which layOutNoConnectionView finds the children that makeNoConnectionView adds. They
// must stay distinct within that view.
constexpr int kNoConnectionMessageTag = 100;
constexpr int kNoConnectionRetryTag = 101;
constexpr int kNoConnectionCaptionTag = 102;
constexpr const char* kNoConnectionMessageText = "No Connection";
constexpr const char* kWifiOnlyMessageText =
    "ZARN TV is only available over WIFI, please connect to a WIFI connection.";

// True only on the pad idiom. It picks the fullscreen static pictures and retry image and the
// larger fonts (30 and 26 points against 16 and 13).
bool onTablet() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

std::vector<std::shared_ptr<ui::Image>> images(const std::vector<std::string>& names) {
  std::vector<std::shared_ptr<ui::Image>> frames;
  for (const auto& name : names) {
    // A name whose image does not load is skipped, so the animation runs with the frames found. If
    // no name loads, the list is empty.
    if (auto image = ui::Image::imageNamed(name)) frames.push_back(std::move(image));
  }
  return frames;
}

// Only the two landscape status-bar orientations count. Portrait and upside down give false, which
// drops the extra 10-point offset in the layout.
bool inLandscape() {
  const auto orientation = ui::Application::sharedApplication().statusBarOrientation();
  return orientation == ui::InterfaceOrientation::LandscapeLeft ||
         orientation == ui::InterfaceOrientation::LandscapeRight;
}

}  // namespace

TVStatusViews::TVStatusViews(std::shared_ptr<ui::View> surface, std::function<void()> retry)
    : surface_(std::move(surface)), retry_(std::move(retry)) {}

void TVStatusViews::showBuffering() {
  // The view and its frames are made once and reused. A later call only re-adds the view, restarts
  // it and centres it again.
  if (!buffering_) {
    buffering_ = ui::ImageView::create({0, 0, 143, 57});
    buffering_->setAnimationImages(
        images({"zarn_tv_buffer01.png", "zarn_tv_buffer02.png", "zarn_tv_buffer03.png", "zarn_tv_buffer04.png",
                "zarn_tv_buffer05.png", "zarn_tv_buffer06.png", "zarn_tv_buffer07.png"}));
    buffering_->setAnimationDuration(1.0);
    // With flexible left and bottom margins, a resize of the surface keeps the view's distance to
    // the top and right edges, not its centre. Calling showBuffering again centres it anew.
    buffering_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleBottomMargin);
  }
  surface_->addSubview(buffering_);
  buffering_->startAnimating();
  const ui::Rect bounds = surface_->bounds();
  // Example: bounds of 320 by 180 put the centre at (160, 90).
  buffering_->setCenter({bounds.width() / 2, bounds.height() / 2});
}

void TVStatusViews::hideBuffering() {
  if (!buffering_) return;
  buffering_->stopAnimating();
  buffering_->removeFromSuperview();
}

// A made view counts as buffering only while it has a superview. hideBuffering takes it off but
// keeps it for reuse.
bool TVStatusViews::isBuffering() const { return buffering_ && buffering_->superview(); }

void TVStatusViews::showNoConnection(bool wifiCause, const std::shared_ptr<ui::View>& base) {
  // The view is built only when none is kept, so wifiCause and the width taken from base apply at
  // the first call. Later calls keep that text until hideNoConnection drops the view.
  if (!noConnection_) {
    noConnection_ = makeNoConnectionView(wifiCause, base);
    if (base) base->addSubview(noConnection_);
  }
  // The view is laid out on every call, so it matches a surface resized since the last call.
  layOutNoConnectionView();
  noConnection_->startAnimating();
  if (base) {
    // A view kept from an earlier call may lie in another base, or in none if base was null then.
    // It is moved under this base and brought in front.
    if (noConnection_->superview() != base) base->addSubview(noConnection_);
    base->bringSubviewToFront(noConnection_);
  }
}

std::shared_ptr<ui::ImageView> TVStatusViews::makeNoConnectionView(bool wifiCause,
                                                                   const std::shared_ptr<ui::View>& base) {
  const bool tablet = onTablet();
  // The bounds are only a starting frame; layOutNoConnectionView sets the frame again each time
  // the view is shown.
  auto view = ui::ImageView::create(surface_->bounds());
  view->setUserInteractionEnabled(true);
  view->setAnimationImages(
      tablet
          ? images({"zarntv_static_fullscreen1.png", "zarntv_static_fullscreen2.png", "zarntv_static_fullscreen3.png"})
          : images({"zarntv_static_mini1.png", "zarntv_static_mini2.png", "zarntv_static_mini3.png"}));
  view->setAnimationDuration(0.5);
  view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);

  auto message = ui::Label::create();
  message->setTag(kNoConnectionMessageTag);
  message->setText(wifiCause ? kWifiOnlyMessageText : kNoConnectionMessageText);
  message->setFont(ui::Font::fontWithName("ProximaNovaA-Regular", tablet ? 30 : 16));
  message->setTextColor(ui::Color::grayColor());
  message->setBackgroundColor(ui::Color::clearColor());
  message->setNumberOfLines(0);
  message->setTextAlignment(ui::TextAlignment::Center);
  // Sized by its text within the width and 65 points, over as many lines as it takes.
  const double width = (base ? base->bounds().width() : surface_->bounds().width()) - 20;
  const ui::Size fitted = ui::sizeWithFont(message->text(), message->font(), {width, 65});
  // Example: on a base 320 wide the width is 300. A text measuring 280 by 40 gets a 280 by 40
  // frame, while a longer one is capped at 300 by 65.
  message->setFrame({0, 0, std::min(fitted.width, width), std::min(fitted.height, 65.0)});
  message->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                               ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
  view->addSubview(message);

  auto retry = ui::Button::buttonWithType(ui::ButtonType::Custom);
  retry->setTag(kNoConnectionRetryTag);
  auto image = ui::Image::imageNamed(tablet ? "zarntv_retry_fullscreen" : "zarntv_retry_mini");
  retry->setImage(image);
  retry->setAccessibilityLabel(ns::localizedString("TV_Retry_Label"));
  retry->setFrame(ui::Rect(ui::Point{}, ui::sizeForControl(image)));
  retry->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                             ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
  // The lambda copies the retry action as it is now and calls that copy on each touch-up inside
  // the button.
  retry->addTarget(
      this, [action = retry_](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
  view->addSubview(retry);

  auto caption = ui::Label::create();
  caption->setTag(kNoConnectionCaptionTag);
  caption->setText("Retry");
  caption->setFont(ui::Font::fontWithName("ProximaNovaA-Regular", tablet ? 26 : 13));
  caption->setTextColor(ui::Color::grayColor());
  caption->setBackgroundColor(ui::Color::clearColor());
  // sizeToFit gives the caption only its size; its place is set in layOutNoConnectionView.
  caption->sizeToFit();
  caption->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                               ui::AutoresizingFlexibleTopMargin);
  view->addSubview(caption);
  return view;
}

void TVStatusViews::layOutNoConnectionView() {
  // This runs only from showNoConnection, after noConnection_ has been set; the member is
  // dereferenced unchecked.
  auto& view = *noConnection_;
  view.setFrame(surface_->bounds());
  const double w = view.bounds().width();
  const double h = view.bounds().height();
  const double offset = inLandscape() ? 10 : 0;
  auto message = view.viewWithTag(kNoConnectionMessageTag);
  auto retry = view.viewWithTag(kNoConnectionRetryTag);
  auto caption = view.viewWithTag(kNoConnectionCaptionTag);
  // Example with a 320 by 180 surface in portrait: the message is centred at (160, 62) and Retry
  // at (160, 117). In landscape Retry moves down to (160, 127).
  if (message) message->setCenter({w / 2, h * 0.4 - 10});
  if (retry) retry->setCenter({w / 2, h * 0.65 + offset});
  // The caption hangs just below the button, top against bottom, and takes the landscape offset a
  // second time. Example: a 40-high button at y 117 and a 16-high caption give 145 in portrait; in
  // landscape, 127 + 20 + 8 + 10 gives 165.
  if (retry && caption) {
    const ui::Rect button = retry->frame();
    caption->setCenter(
        {retry->center().x, retry->center().y + button.height() / 2 + caption->frame().height() / 2 + offset});
  }
}

void TVStatusViews::hideNoConnection() {
  if (!noConnection_) return;
  // The member is emptied at once, so a showNoConnection during the fade builds a fresh view. The
  // captured pointer keeps the old view alive until its fade completes and it is removed.
  auto view = std::move(noConnection_);
  noConnection_.reset();
  view->stopAnimating();
  ui::View::animateWithDuration(
      0.3, [view] { view->setAlpha(0); }, [view](bool) { view->removeFromSuperview(); });
}

void TVStatusViews::setShowsLogo(bool show) {
  // Nothing happens when the state already matches, so repeated calls never stack logos and never
  // reach a null logo_.
  if (show == showsLogo()) return;
  if (!show) {
    logo_->removeFromSuperview();
    logo_.reset();
    return;
  }
  logo_ = ui::ImageView::withImageNamed("Zarn_Tv_Logo_iPhone.png");
  const ui::Rect frame = logo_->frame();
  // The image keeps its own size and is moved 10 points in from the top and left.
  logo_->setFrame({10, 10, frame.width(), frame.height()});
  surface_->addSubview(logo_);
  surface_->bringSubviewToFront(logo_);
}
