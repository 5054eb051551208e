/*
 * Builds the sign-in landing screen on top of the shared registration base. viewDidLoad stacks two
 * title lines, the e-mail sign-up button, the Facebook button, the maybe-later button and the
 * already-have-an-account line, placing each one from the bottom of the one above it. The sign-up
 * tap pushes the sign-up screen and the link tap pushes the login form, both onto the same flow
 * through pushScreen. The Facebook tap shows a loading message, logs, and hands over to the base's
 * continueFacebookSignIn. viewWillAppear logs the e-mail sign-up view each time the screen shows.
 */
#include "Classes/signin/ZarnLoginViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/ViewGeometry.h"
#include "Classes/signin/LabelButtonHalfRight.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/TitleLine.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "Classes/signin/ZarnSignupViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Image.h"

namespace {
using zarn::signin::kSideMargin;
}

void ZarnLoginViewController::viewDidLoad() {
  using zarn::signin::TitleColour;
  ZarnRegistrationBaseViewController::viewDidLoad();
  const ui::Float width = viewWidth();
  auto weak = ns::weakFrom(this);

  firstTitle_ = zarn::signin::addTitleLine(*scrollView(), ns::localizedString("registration_create_an_account"),
                                           TitleColour::First, width, zarn::signin::kFirstTitleTop);
  // The second line starts at the first line's top plus its height minus kTitleOverlap, so the two
  // lines overlap vertically by that amount.
  secondTitle_ = zarn::signin::addTitleLine(
      *scrollView(), ns::localizedString("registration_music_videos"), TitleColour::Second, width,
      zarn::signin::kFirstTitleTop + zarn::height(*firstTitle_) - zarn::signin::kTitleOverlap);

  signupButton_ = addFormButton("white_sign_up_button", ns::localizedString("registration_email_signup_button"),
                                ns::bindWeak(weak, &ZarnLoginViewController::onSignupButtonTapped));
  signupButton_->setTitleColor(ui::Color::rgb255(143, 140, 145), ui::ControlStateNormal);
  signupButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  signupButton_->setTitleEdgeInsets(ui::EdgeInsets{0, 55, 0, 10});
  signupButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
  signupButton_->sizeToFit();
  // Centred horizontally: x = (width - button width) / 2, so a 320-point view and a 280-point
  // button give x = 20; the top is 35 points below the second title.
  zarn::setOrigin(*signupButton_,
                  ui::Point{(width - zarn::width(*signupButton_)) / 2, zarn::bottom(*secondTitle_) + 35});

  // Each draw call returns the bottom of what it drew, so every following element starts 10 points
  // below the one before.
  const ui::Float facebookBottom = drawFacebookLoginButtonAtY(zarn::bottom(*signupButton_) + 10);
  const ui::Float maybeBottom = drawMaybeButtonAtY(facebookBottom + 10);
  maybeButton()->setTitle(ns::uppercased(ns::localizedString("registration_maybe_later")), ui::ControlStateNormal);

  alreadyHaveAccount_ =
      addLinkLine("registration_already_have_account", "registration_tap_here", ui::Point{kSideMargin, maybeBottom},
                  ns::bindWeak(weak, &ZarnLoginViewController::onAlreadyHaveAccountTapped));
  // The content size only grows: when the link line ends below the current content height, the
  // height is raised to the line's bottom so the line can be scrolled into view.
  const ui::Float lineBottom = zarn::bottom(*alreadyHaveAccount_);
  if (lineBottom > scrollView()->contentSize().height) scrollView()->setContentSize(ui::Size(width, lineBottom));

  // Runs after both title lines exist, since it animates both.
  zarn::signin::fadeInTitleLines(firstTitle_, secondTitle_);
}

void ZarnLoginViewController::viewWillAppear(bool animated) {
  ZarnRegistrationBaseViewController::viewWillAppear(animated);
  AnalyticsManager::defaultManager().logEmailSignupView();
}

void ZarnLoginViewController::onSignupButtonTapped() { pushScreen(ZarnSignupViewController::create()); }

void ZarnLoginViewController::onAlreadyHaveAccountTapped() { pushScreen(ZarnLoginFormViewController::create()); }

void ZarnLoginViewController::onFacebookButtonTapped() {
  // The indicator goes up before the sign-in starts; continueFacebookSignIn takes it down on a
  // failed connection or when authentication answers.
  showLoadingIndicatorWithMessage(ns::localizedString("registration_loading_message_connect_to_fb"));
  AnalyticsManager::defaultManager().logInitiateFbSignup();
  continueFacebookSignIn();
}
