/*
 * Builds the tablet share menu as a fixed grid of five sender buttons, each a ShareMenuButton that
 * stacks its icon over a one-line caption. loadView places all five at fixed spots. viewWillAppear
 * then hides Mail and Message when the device cannot send them, moves the visible ones into the
 * left columns, and shortens the view when the second row is empty. Each tap goes through select,
 * which may pause playback and then hands the activity type either to the installed block or to
 * the share manager.
 */
#include "Classes/sharing/ShareOptionsViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/output/AirPlayDetector.h"
#include "Classes/sharing/ShareActivities.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/ShellNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Composers.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

constexpr double kButtonWidth = 86;
constexpr double kButtonHeight = 90;
constexpr double kFirstRowY = 10;
constexpr double kSecondRowY = 110;
constexpr double kThirdColumnX = 211;
constexpr double kIconTop = 4;
constexpr double kCaptionGap = 6;
constexpr double kCaptionFontSize = 13;

}  // namespace

// A sender's button: its icon centred at the top and its name on one line under it, across the
// button's whole width (side by side, the icon would leave the name a few points).
class ShareMenuButton : public ui::Button {
public:
  using ui::Button::Button;
  // The icon is centred horizontally at kIconTop, and the caption starts kCaptionGap below it
  // across the full width. For example, an 86-point button with a 40×40 icon puts the icon at x 23
  // and the caption at y 50 (4 + 40 + 6).
  void layoutSubviews() override {
    const ui::Rect area = bounds();
    const auto icon = currentImage();
    const ui::Size iconSize = icon ? icon->size() : ui::Size{};
    imageView()->setFrame(ui::Rect(area.midX() - iconSize.width / 2, kIconTop, iconSize.width, iconSize.height));
    const auto caption = titleLabel();
    const double captionTop = kIconTop + iconSize.height + kCaptionGap;
    // The near-unbounded width keeps the measurement to a single unwrapped line, so only the
    // height is taken from it, capped at the button's height.
    const double captionHeight = ui::sizeWithFont(currentTitle(), caption->font(), {1e6, area.height()}).height;
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setFrame(ui::Rect(0, captionTop, area.width(), captionHeight));
  }
};

// The view is 300 points wide and kHeight tall. The top row sits at x 19, 115 and 211, and Message
// and Mail start under the first two columns; viewWillAppear may move them later.
void ShareOptionsViewController::loadView() {
  setView(std::make_shared<ui::View>(ui::Rect(0, 0, 300, kHeight)));
  facebookButton_ =
      addButton(zarn::kActivityTypeFacebook, kFirstColumnX, kFirstRowY, &ShareOptionsViewController::onFacebookSelect);
  twitterButton_ =
      addButton(zarn::kActivityTypeTwitter, kSecondColumnX, kFirstRowY, &ShareOptionsViewController::onTwitterSelect);
  googlePlusButton_ = addButton(zarn::kActivityTypeGooglePlus, kThirdColumnX, kFirstRowY,
                                &ShareOptionsViewController::onGooglePlusSelected);
  smsButton_ = addButton(zarn::kActivityTypeMessages, kFirstColumnX, kSecondRowY,
                         &ShareOptionsViewController::onMessageSelected);
  mailButton_ =
      addButton(zarn::kActivityTypeMail, kSecondColumnX, kSecondRowY, &ShareOptionsViewController::onMailSelected);
}

// The member-function pointer is bound to this controller in the tap handler, so every button
// calls back into its own menu. The button is added to the view before it is returned.
std::shared_ptr<ui::Button> ShareOptionsViewController::addButton(std::string_view activityType, double x, double y,
                                                                  void (ShareOptionsViewController::*action)()) {
  auto button = std::make_shared<ShareMenuButton>(ui::Rect(x, y, kButtonWidth, kButtonHeight));
  button->setImage(zarn::imageForActivity(activityType));
  button->setTitle(zarn::titleForActivity(activityType));
  button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(kCaptionFontSize));
  button->addTarget(
      this, [this, action](ui::Control&) { (this->*action)(); }, ui::ControlEventTouchUpInside);
  view()->addSubview(button);
  return button;
}

// Mail and text capability are checked again at every appearance rather than once at load, so the
// buttons track the device's current state.
void ShareOptionsViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  const bool mailShown = ui::MailComposeViewController::canSendMail();
  const bool smsShown = ui::MessageComposeViewController::canSendText();
  mailButton_->setHidden(!mailShown);
  smsButton_->setHidden(!smsShown);

  ui::Rect frame = view()->frame();
  frame.size.height = kHeight;
  auto moveTo = [](const std::shared_ptr<ui::Button>& button, double x) {
    ui::Rect f = button->frame();
    f.origin.x = x;
    button->setFrame(f);
  };
  // Hidden buttons keep their old frames. Only the visible ones are packed left: with both shown,
  // Message goes first and Mail second, and a single visible one takes the first column.
  if (mailShown && smsShown) {
    moveTo(smsButton_, kFirstColumnX);
    moveTo(mailButton_, kSecondColumnX);
  } else if (mailShown) {
    moveTo(mailButton_, kFirstColumnX);
  } else if (smsShown) {
    moveTo(smsButton_, kFirstColumnX);
  } else {
    // With neither Mail nor Message available, the second row is empty, so the view drops from 210
    // to 110 points.
    frame.size.height = kHeightWithoutSecondRow;
  }
  view()->setFrame(frame);
}

void ShareOptionsViewController::onFacebookSelect() {
  AnalyticsManager::defaultManager().logWatchShareFacebook();
  select(zarn::kActivityTypeFacebook);
}

void ShareOptionsViewController::onTwitterSelect() {
  AnalyticsManager::defaultManager().logWatchShareTwitter();
  select(zarn::kActivityTypeTwitter);
}

void ShareOptionsViewController::onMailSelected() { select(zarn::kActivityTypeMail); }
void ShareOptionsViewController::onMessageSelected() { select(zarn::kActivityTypeMessages); }
void ShareOptionsViewController::onGooglePlusSelected() { select(zarn::kActivityTypeGooglePlus); }

// Playback is paused unless there are two or more screens and the detector reports its route
// available. The pause is posted before the activity is handed on.
void ShareOptionsViewController::select(std::string_view activityType) {
  const bool externalScreen = ui::Screen::screens().size() >= 2;
  if (!(externalScreen && AirPlayDetector::defaultDetector().isAirPlayAvailable())) {
    ns::NotificationCenter::defaultCenter().post(kMovieShouldPauseNotification);
  }
  if (activityButtonTapped_) {
    // The block is copied before it is called so it survives if the call replaces or clears
    // activityButtonTapped_.
    const auto block = activityButtonTapped_;
    block(std::string(activityType));
    return;
  }
  // Without a block, the weakly held video is shared directly, with completion and failure
  // handlers that do nothing.
  ZMSocialShareManager::defaultManager().shareVideo(
      video(), activityType, [] {}, [](const auto&) {});
}
