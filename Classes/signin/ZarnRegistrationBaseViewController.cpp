/*
 * Builds the frame shared by the sign-in screens, plus the helpers their subclasses draw with.
 * viewDidLoad makes a full-page scroll view, adds the spinner above it, and subscribes the two
 * keyboard handlers through weak bindings. Every helper that adds a control puts it in that scroll
 * view, so they can only be called after the base viewDidLoad. The draw…AtY helpers place a
 * control at a given top, grow the scroll content to reach its bottom and return that bottom, so a
 * subclass can chain them down the page. The navigation helpers close the flow by dismissal or by
 * popping to the root, and the keyboard handlers shorten the scroll view while the keyboard is up
 * and restore it afterwards.
 */
#include "Classes/signin/ZarnRegistrationBaseViewController.h"

#include <algorithm>

#include "Classes/interface/ViewGeometry.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/TVBarHost.h"
#include "Classes/shell/ZMSpinnerV3.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/LabelButtonHalfRight.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

namespace {

using zarn::signin::heavyFont;

constexpr ui::Float kButtonFontSize = 16;
// The Facebook title's font size when the title already fits.
constexpr ui::Float kFacebookTitleStartSize = 15;
// The Facebook title shrinks no further than this, however narrow the view.
constexpr ui::Float kFacebookTitleSmallestSize = 8;
// Subtracted from the view width to give the room the Facebook title must fit in.
constexpr ui::Float kFacebookTitleRoom = 55;
// Added to the measured title width to give the button's width, before the image width is applied
// as a floor.
constexpr ui::Float kFacebookTitlePadding = 45;
constexpr ns::TimeInterval kKeyboardAnimation = 0.3;

}  // namespace

ZarnRegistrationBaseViewController::ZarnRegistrationBaseViewController() = default;
ZarnRegistrationBaseViewController::~ZarnRegistrationBaseViewController() = default;

void ZarnRegistrationBaseViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto page = view();
  page->setBackgroundColor(zarn::signin::pageGrey());
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
  ui::Application::sharedApplication().setStatusBarHidden(false);

  // The scroll view fills the page's bounds at load; the keyboard handlers change its frame later.
  scrollView_ = ui::ScrollView::create(page->bounds());
  scrollView_->setBackgroundColor(page->backgroundColor());
  page->addSubview(scrollView_);

  // Added after the scroll view, so it lies above it.
  spinner_ = zarn::ZMSpinnerV3::create(page->bounds());
  page->addSubview(spinner_);

  auto& center = ns::NotificationCenter::defaultCenter();
  // The returned tokens are kept in members, and both handlers are bound through a weak reference
  // to this controller.
  keyboardDidShow_ =
      center.addObserver(ui::UIKeyboardDidShowNotification,
                         ns::bindWeak(weak_from_this(), &ZarnRegistrationBaseViewController::onKeyboardDidShow));
  keyboardWillHide_ =
      center.addObserver(ui::UIKeyboardWillHideNotification,
                         ns::bindWeak(weak_from_this(), &ZarnRegistrationBaseViewController::onKeyboardWillDisappear));
}

void ZarnRegistrationBaseViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Runs on every appearance, not just the first. It hides the TV bar of the current screen host's
  // menu container when there is one.
  if (auto container = BaseScreenHost::current()->menuContainer()) container->hideZarnTVBar(true, nullptr);
}

ui::Float ZarnRegistrationBaseViewController::viewWidth() { return view()->bounds().width(); }

void ZarnRegistrationBaseViewController::growContentHeightTo(ui::Float bottom) {
  // The content height only grows: with content 400 high, a bottom of 450 gives 450 and a bottom
  // of 300 leaves 400. The width is reset to the scroll view's width whenever the height grows.
  if (bottom > scrollView_->contentSize().height) {
    scrollView_->setContentSize(ui::Size(scrollView_->bounds().width(), bottom));
  }
}

// ---- Buttons ----

std::shared_ptr<ui::Button> ZarnRegistrationBaseViewController::addFormButton(const std::string& imageName,
                                                                              std::string_view title,
                                                                              std::function<void()> action) {
  auto button = ui::Button::create();
  button->setBackgroundImage(ui::Image::imageNamed(imageName), ui::ControlStateNormal);
  button->setTitle(ns::uppercased(title), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->titleLabel()->setFont(heavyFont(kButtonFontSize));
  // Sized after the title and font are set, so the size fits them. The caller sets the position.
  button->sizeToFit();
  button->addTarget(
      this, [action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
  scrollView_->addSubview(button);
  return button;
}

ui::Float ZarnRegistrationBaseViewController::drawFacebookLoginButtonAtY(ui::Float y) {
  auto button = ui::Button::create();
  const auto image = ui::Image::imageNamed("facebook_login_button.png");
  const ui::Size imageSize = ui::sizeForControl(image);
  button->setBackgroundImage(image, ui::ControlStateNormal);
  const std::string title = ns::uppercased(ns::localizedString("registration_connect_with_facebook"));
  button->setTitle(title, ui::ControlStateNormal);

  // For instance, a 320-point view leaves 265 points for the title.
  const ui::Float room = view()->bounds().width() - kFacebookTitleRoom;
  ui::Float size = kFacebookTitleStartSize;
  ui::Float measured = ui::textWidth(title, heavyFont(kButtonFontSize));
  // While the title measures wider than room and the size is above 8, the font steps down one
  // point and the title is measured again at that size. When the title fits at 16 pt the loop
  // never runs, and the font stays at 15.
  while (measured > room && size > kFacebookTitleSmallestSize) {
    size -= 1;
    measured = ui::textWidth(title, heavyFont(size));
  }
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
  button->titleLabel()->setFont(heavyFont(size));
  button->setTitleEdgeInsets(ui::EdgeInsets{2, 35, 0, 10});
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
  button->addTarget(this, ns::bindWeak(weak_from_this(), &ZarnRegistrationBaseViewController::onFacebookButtonTapped),
                    ui::ControlEventTouchUpInside);

  // This width is measured at 16 pt within room, not at the size chosen above.
  const ui::Float titleWidth =
      ui::sizeWithFont(title, heavyFont(kButtonFontSize), ui::Size(room, imageSize.height)).width;
  // For instance, a 200-point title gives 245. An image 280 wide wins, so the button is 280 wide
  // and sits at x 20 in a 320-point view.
  const ui::Float width = std::max(titleWidth + kFacebookTitlePadding, imageSize.width);
  button->setFrame(ui::Rect((view()->bounds().width() - width) / 2, y, width, imageSize.height));
  scrollView_->addSubview(button);
  facebookButton_ = button;
  // The bottom is returned so the next control can start there.
  growContentHeightTo(y + imageSize.height);
  return y + imageSize.height;
}

ui::Float ZarnRegistrationBaseViewController::drawMaybeButtonAtY(ui::Float y) {
  maybeButton_ =
      addFormButton("gray_cancel_button", ns::localizedString("registration_back"),
                    ns::bindWeak(weak_from_this(), &ZarnRegistrationBaseViewController::onMaybeButtonTapped));
  const ui::Size size = maybeButton_->frame().size;
  // Centred horizontally, at the size that addFormButton's sizeToFit gave.
  maybeButton_->setFrame(ui::Rect((view()->bounds().width() - size.width) / 2, y, size.width, size.height));
  growContentHeightTo(y + size.height);
  return y + size.height;
}

std::shared_ptr<LabelButtonHalfRight> ZarnRegistrationBaseViewController::addLinkLine(std::string_view textKey,
                                                                                      std::string_view linkKey,
                                                                                      ui::Point origin,
                                                                                      std::function<void()> action) {
  // Starts with zero size at origin; the maximum width and height set below bound how large the
  // line may grow.
  auto line = LabelButtonHalfRight::create(ui::Rect(origin, ui::Size{}));
  line->setMaxWidth(view()->bounds().width() - 40);
  line->setMaxHeight(80);
  line->setLabelTextColor(zarn::signin::textGrey());
  line->setButtonTextColor(zarn::signin::cyan());
  line->setLabelText(ns::uppercased(ns::localizedString(textKey)));
  line->setButtonText(ns::uppercased(ns::localizedString(linkKey)));
  line->setFont(heavyFont(12));
  line->setOnButtonTapped([action = std::move(action)](ui::Button&) { action(); });
  scrollView_->addSubview(line);
  return line;
}

std::shared_ptr<FieldWithSpacing> ZarnRegistrationBaseViewController::addFormField(ui::Rect frame,
                                                                                   std::string_view placeholderKey) {
  auto field = FieldWithSpacing::create(frame);
  field->setPlaceholder(ns::localizedString(placeholderKey));
  field->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  // The cast yields null when this controller is not a text field delegate, and the field is then
  // left without one.
  field->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
  scrollView_->addSubview(field);
  return field;
}

// Empty here; the screens that offer Facebook sign-in override it.
void ZarnRegistrationBaseViewController::onFacebookButtonTapped() {}

void ZarnRegistrationBaseViewController::onMaybeButtonTapped() {
  auto nav = navigationController();
  if (!nav) return;
  // At the root of its stack, the whole navigation controller is dismissed. Deeper in the stack,
  // or with an empty stack, it pops to the root.
  if (!nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
    nav->dismissViewControllerAnimated(true);
  } else {
    nav->popToRootViewControllerAnimated(true);
  }
}

void ZarnRegistrationBaseViewController::leaveSignInFlow() {
  auto nav = navigationController();
  if (!nav) return;
  // The choice depends on whether the navigation controller was presented, not on this screen's
  // place in the stack as in onMaybeButtonTapped.
  if (nav->presentingViewController()) {
    nav->dismissViewControllerAnimated(true);
  } else {
    nav->popToRootViewControllerAnimated(true);
  }
}

void ZarnRegistrationBaseViewController::pushScreen(std::shared_ptr<ui::ViewController> screen) {
  if (auto nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

void ZarnRegistrationBaseViewController::pushContinuingFlow(
    const std::shared_ptr<ZarnRegistrationBaseViewController>& screen) {
  // Both settings are copied before the push, so the next screen has them before it appears.
  screen->setIsFromSetting(isFromSetting_);
  screen->setSkipPostLoginView(skipPostLoginView_);
  pushScreen(screen);
}

bool ZarnRegistrationBaseViewController::showPostLoginOrLeave(bool openerAllowsPostLogin, unsigned messageType) {
  // All four conditions must hold. If any fails, the flow is left and false is returned.
  if (openerAllowsPostLogin && !skipPostLoginView_ && !ZMSession::sharedInstance().hasShownPostLoginScreen() &&
      !isFromSetting()) {
    auto postLogin = ZarnPostLoginViewController::create();
    postLogin->setMessageType(messageType);
    pushScreen(postLogin);
    return true;
  }
  leaveSignInFlow();
  return false;
}

void ZarnRegistrationBaseViewController::resignScrollViewResponders() {
  // Only the scroll view's direct subviews are checked, so a responder nested deeper keeps the
  // keyboard.
  for (const auto& subview : scrollView_->subviews()) {
    if (subview->isFirstResponder()) subview->resignFirstResponder();
  }
}

void ZarnRegistrationBaseViewController::moveToNextField(ui::TextField& field) {
  const auto container = field.superview();
  // Fields must be tagged consecutively within one superview. A field with no superview, or with
  // no view at the next tag, ends editing.
  const auto next = container ? container->viewWithTag(field.tag() + 1) : nullptr;
  if (next) {
    next->becomeFirstResponder();
  } else {
    field.resignFirstResponder();
  }
}

// ---- Loading indicator ----

void ZarnRegistrationBaseViewController::showLoadingIndicatorWithMessage(std::optional<std::string> message) {
  // Re-added to the page if it was taken off, then brought to the front so it is above the scroll
  // view and any view added later.
  if (!spinner_->superview()) view()->addSubview(spinner_);
  view()->bringSubviewToFront(spinner_);
  spinner_->setMessage(std::move(message));
  spinner_->startSpinning();
}

// The spinner is not removed from the page here.
void ZarnRegistrationBaseViewController::dismissLoadingIndicator() { spinner_->stopSpinning(); }

// ---- Keyboard ----

void ZarnRegistrationBaseViewController::onKeyboardDidShow() {
  // Notifications can arrive before the page loads, and in that case nothing changes.
  if (!isViewLoaded()) return;
  const ui::Rect bounds = view()->bounds();
  // The room the keyboard takes from the page, as it lies on this device and in this orientation
  // (a tablet's and a turned keyboard are not the portrait phone's).
  const ui::Float covered = view()->windowPointer()
                                ? bounds.height() - ui::Keyboard::shared().uncoveredPartOf(*view(), bounds).height()
                                : kKeyboardHeight;
  auto weak = ns::weakFrom(this);
  ui::View::animateWithDuration(
      kKeyboardAnimation, 0, ui::AnimationOptionAllowAnimatedContent,
      [this, bounds, covered] { scrollView_->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() - covered)); },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        for (const auto& subview : self->scrollView_->subviews()) {
          if (subview->isFirstResponder()) {
            self->scrollView_->scrollRectToVisible(subview->frame(), true);
            break;
          }
        }
      });
}

void ZarnRegistrationBaseViewController::onKeyboardWillDisappear() {
  if (!isViewLoaded()) return;
  const ui::Rect bounds = view()->bounds();
  // Restores the full-page frame and scrolls back to the top.
  ui::View::animateWithDuration(kKeyboardAnimation, 0, ui::AnimationOptionAllowAnimatedContent, [this, bounds] {
    scrollView_->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height()));
    scrollView_->setContentOffset(ui::Point{0, 0});
  });
}

ui::Float ZarnRegistrationBaseViewController::relayTitlesAndFields(
    ui::View& firstTitle, ui::View& secondTitle, ui::Float x, std::initializer_list<std::shared_ptr<ui::View>> fields) {
  // Both titles go at x. The second overlaps the first by kRelaidSecondTitleOverlap, which is a
  // different overlap from the one the inline error titles use.
  zarn::setOrigin(firstTitle, ui::Point{x, titleLabelsOffsetY()});
  zarn::setOrigin(secondTitle, ui::Point{x, titleLabelsOffsetY() + zarn::height(firstTitle) -
                                                zarn::signin::kRelaidSecondTitleOverlap});
  // In error mode the rows start under the error titles, at errorLabelsOffsetY() plus
  // errorLabelsHeight_.
  ui::Float y = isFieldErrorUIOn() ? firstNonTitleFieldOffsetYErrorMode() : firstNonTitleFieldOffsetY();
  const auto errored = erroredField();
  for (const auto& field : fields) {
    // The errored field is matched by pointer and gets the message label placed above it. For
    // instance, starting at 100 with fields 40 high, a gap of 10 and a 15-point label on the
    // second field: the first field is at 100, the label at 150, the second field at 165, and 215
    // is returned.
    if (isFieldErrorUIOn() && errored == field && fieldErrorLabel()) {
      zarn::setOrigin(*fieldErrorLabel(), ui::Point{x, y});
      y += zarn::height(*fieldErrorLabel());
    }
    zarn::setOrigin(*field, ui::Point{x, y});
    y += zarn::height(*field) + zarn::signin::kGap;
  }
  return y;
}
