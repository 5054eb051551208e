/*
 * Queues HUD alerts and shows them one at a time in a single reused QXAlertView. Posting appends
 * an entry, and starts showAlerts when nothing is on show. showAlerts zooms in the front entry,
 * animationStep2 waits out its reading time and shrinks it, and animationStep3 removes and pops
 * it, then shows the next. Each step carries its entry's number, so stale completions do nothing.
 * Orientation changes rotate the box.
 */
#include "Classes/shell/QXAlertCenter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Classes/shell/QXAlertView.h"
#include "Classes/shell/ShellTags.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

namespace zarn {

namespace {

constexpr double kZoomInDuration = 0.15;

// Space, tab and the listed Unicode space characters are what split a message into pieces for its
// reading time.
bool isWhitespace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

ui::Rect truncatedOrigin(const ui::Rect& r) {
  return ui::Rect(std::trunc(r.x()), std::trunc(r.y()), r.width(), r.height());
}

// Anything other than an array of four numbers reads as an empty rectangle.
ui::Rect rectFromValue(const ns::Value* value) {
  if (!value || !value->is_array() || value->size() != 4) return {};
  return ui::Rect(ns::doubleValue((*value)[0]), ns::doubleValue((*value)[1]), ns::doubleValue((*value)[2]),
                  ns::doubleValue((*value)[3]));
}

}  // namespace

QXAlertCenter& QXAlertCenter::defaultCenter() {
  static ns::SingletonHolder<QXAlertCenter> holder;
  return holder.get();
}

ui::Rect QXAlertCenter::keyWindowBounds() {
  auto window = ui::Window::keyWindow();
  return window ? window->bounds() : ui::Rect::zero();
}

// backgroundView_ is built from alertFrame_, so alertFrame_ must stay declared before it. Both
// take the key window's bounds at construction, or a zero rectangle when there is no key window.
QXAlertCenter::QXAlertCenter()
    : alertView_(std::make_shared<QXAlertView>()),
      alertFrame_(keyWindowBounds()),
      backgroundView_(ui::View::create(alertFrame_)) {
  backgroundView_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.2));
  orientationObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      ui::UIApplicationWillChangeStatusBarOrientationNotification,
      [this](const ns::Notification& n) { orientationWillChange(n); });
}

void QXAlertCenter::postAlertWithMessage(std::optional<std::string> message, std::shared_ptr<ui::Image> image,
                                         bool isModal, bool autoDisappear, bool showActivityIndicator) {
  NS_ASSERT_MAIN_THREAD();
  alerts_.push_back({std::move(message), std::move(image), isModal, autoDisappear, showActivityIndicator});
  if (!active_) showAlerts();
}

void QXAlertCenter::postAlertWithMessage(std::optional<std::string> message, std::shared_ptr<ui::Image> image) {
  postAlertWithMessage(std::move(message), std::move(image), true, true, true);
}

void QXAlertCenter::postAlertWithMessage(std::optional<std::string> message) {
  postAlertWithMessage(std::move(message), nullptr);
}

double QXAlertCenter::angleForOrientation(ui::InterfaceOrientation orientation) {
  switch (orientation) {
    case ui::InterfaceOrientation::LandscapeLeft:
      return -std::numbers::pi / 2;
    case ui::InterfaceOrientation::LandscapeRight:
      return std::numbers::pi / 2;
    case ui::InterfaceOrientation::PortraitUpsideDown:
      return std::numbers::pi;
    default:
      return 0;
  }
}

double QXAlertCenter::readingTime(const std::optional<std::string>& message) {
  std::size_t pieces = 0;
  if (message) {
    const auto text = ui::decodeUtf8(*message);
    // The piece count is one more than the number of whitespace characters. "Saving your changes"
    // has 3 pieces, which gives 0.9 s, raised to the 1 s floor; a 5-piece message gets 1.5 s. An
    // empty string still counts as 1 piece.
    pieces = 1 + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isWhitespace));
  }
  return std::max(1.0, static_cast<double>(pieces) * 60.0 / 200.0);
}

void QXAlertCenter::showAlerts() {
  // An empty queue ends the run, so the next post starts showAlerts again.
  if (alerts_.empty()) {
    active_ = false;
    return;
  }
  active_ = true;
  const std::uint64_t shown = ++shownCount_;
  closing_ = false;
  auto window = ui::Window::keyWindow();
  // The transform is reset before the box is filled and centred, so that its frame is measured
  // unscaled and unrotated; the rotation and the double scale are applied afterwards.
  alertView_->setTransform(ui::AffineTransform::identity());
  alertView_->setTag(kHUDAlertViewTag);
  alertView_->setAlpha(0);
  // A box hidden while it was on screen (the screens hide it by its tag) shows again for the next entry.
  alertView_->setHidden(false);
  if (window) window->addSubview(alertView_);

  const QXAlertEntry& entry = alerts_.front();
  alertView_->setImage(entry.image);
  if (entry.showActivityIndicator) {
    if (!alertView_->activityIndicatorView()) {
      alertView_->setActivityIndicatorView(ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White));
    }
    alertView_->activityIndicatorView()->startAnimating();
  } else if (auto indicator = alertView_->activityIndicatorView()) {
    indicator->removeFromSuperview();
    alertView_->setActivityIndicatorView(nullptr);
  }
  alertView_->setMessageText(entry.message);

  alertView_->setCenter(alertFrame_.center());
  alertView_->setFrame(truncatedOrigin(alertView_->frame()));

  const double angle = angleForOrientation(ui::Application::sharedApplication().statusBarOrientation());
  const auto rotation = ui::AffineTransform::makeRotation(angle);
  alertView_->setTransform(rotation.scale(2, 2));

  if (window) {
    // The dimming view is added only when it is not already in a window, and animationStep3
    // removes it before the next entry shows.
    if (entry.isModal && !backgroundView_->superview()) window->addSubview(backgroundView_);
    window->bringSubviewToFront(alertView_);
  }

  const bool autoDisappear = entry.autoDisappear;
  ui::View::animateWithDuration(
      kZoomInDuration,
      [&] {
        alertView_->setTransform(rotation);
        alertView_->setAlpha(1);
      },
      [this, shown, autoDisappear](bool) {
        // Entries that do not disappear by themselves stay on screen here until a
        // closeCurrentAlert call runs animationStep2.
        if (autoDisappear) animationStep2(shown);
      });
}

void QXAlertCenter::closeCurrentAlert() {
  if (alertView_->superview()) animationStep2(shownCount_);
}

void QXAlertCenter::closeCurrentAlertWithAnimation(bool animated) {
  NS_ASSERT_MAIN_THREAD();
  if (animated) {
    closeCurrentAlert();
    return;
  }
  // Going straight to animationStep3 skips the closing_ check, so this also cuts short a box that
  // is already shrinking. That shrink's completion then carries an old number and is ignored.
  if (!alertView_->superview()) return;
  alertView_->setAlpha(0);
  animationStep3(shownCount_);
}

void QXAlertCenter::animationStep2(std::uint64_t shown) {
  // A stale number, an idle centre or a close already under way returns at once, so calling
  // closeCurrentAlert twice keeps the first reading-time delay.
  if (shown != shownCount_ || !active_ || closing_) return;
  closing_ = true;
  const double delay = readingTime(alerts_.empty() ? std::nullopt : alerts_.front().message);
  const double angle = angleForOrientation(ui::Application::sharedApplication().statusBarOrientation());
  ui::View::animateWithDuration(
      ui::View::kDefaultAnimationDuration, delay, ui::AnimationOptionNone,
      [&] {
        alertView_->setTransform(ui::AffineTransform::makeRotation(angle).scale(0.5, 0.5));
        alertView_->setAlpha(0);
      },
      [this, shown](bool) { animationStep3(shown); });
}

void QXAlertCenter::animationStep3(std::uint64_t shown) {
  if (shown != shownCount_ || !active_) return;
  if (backgroundView_->superview()) backgroundView_->removeFromSuperview();
  alertView_->removeFromSuperview();
  if (!alerts_.empty()) alerts_.pop_front();
  showAlerts();
}

void QXAlertCenter::orientationWillChange(const ns::Notification& notification) {
  // The target orientation is read from the notification's user info, and the frame is truncated
  // to whole points after the rotation.
  const auto orientation = static_cast<ui::InterfaceOrientation>(
      ns::integerForKey(notification.userInfo, ui::UIApplicationStatusBarOrientationUserInfoKey));
  ui::View::animateWithDuration(ui::View::kDefaultAnimationDuration, [&] {
    alertView_->setTransform(ui::AffineTransform::makeRotation(angleForOrientation(orientation)));
    const ui::Rect f = alertView_->frame();
    alertView_->setFrame(ui::Rect(std::trunc(f.x()), std::trunc(f.y()), std::trunc(f.width()), std::trunc(f.height())));
  });
}

void QXAlertCenter::keyboardWillAppear(const ns::Notification& notification) {
  const ui::Rect window = keyWindowBounds();
  const ui::Rect keyboard = rectFromValue(ns::member(notification.userInfo, ui::UIKeyboardFrameEndUserInfoKey));
  ui::Rect free;
  // A keyboard with a non-zero origin leaves free the area above it or to its left. For example, a
  // keyboard at (0, 264, 320, 216) in a 320x480 window frees (0, 0, 320, 264), and the box centres
  // at (160, 132). A keyboard at the origin is compared with the window size instead, which frees
  // the strip beside or below it.
  if (keyboard.x() != 0 || keyboard.y() != 0) {
    free = ui::Rect(0, 0, keyboard.x() > 0 ? keyboard.x() : keyboard.width(),
                    keyboard.y() > 0 ? keyboard.y() : keyboard.height());
  } else {
    const double dw = std::fabs(std::trunc(keyboard.width() - window.width()));
    const double dh = std::fabs(std::trunc(keyboard.height() - window.height()));
    if (dw > 0) {
      free = ui::Rect(keyboard.width(), dh, dw, keyboard.height());
    } else if (dh > 0) {
      free = ui::Rect(0, keyboard.height(), keyboard.width(), dh);
    } else {
      free = ui::Rect(0, 0, keyboard.width(), keyboard.height());
    }
  }
  alertFrame_ = window.intersection(free);
  ui::View::animateWithDuration(ui::View::kDefaultAnimationDuration,
                                [&] { alertView_->setCenter(alertFrame_.center()); });
}

void QXAlertCenter::keyboardWillDisappear(const ns::Notification&) { alertFrame_ = keyWindowBounds(); }

namespace {

// Only the first subview with the HUD tag changes, and without a key window nothing happens.
void setHUDHidden(bool hidden) {
  auto window = ui::Window::keyWindow();
  if (!window) return;
  for (const auto& subview : window->subviews()) {
    if (subview->tag() == kHUDAlertViewTag) {
      subview->setHidden(hidden);
      return;
    }
  }
}

}  // namespace

void hideQXAlertModalView() { setHUDHidden(true); }
void unhideQXAlertModalView() { setHUDHidden(false); }

}  // namespace zarn
