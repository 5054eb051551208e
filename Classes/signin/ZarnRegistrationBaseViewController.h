#pragma once
// The frame of every sign-in screen: a light grey page whose one scroll view holds every control,
// the keyboard handling (the scroll view gets 216 points shorter while the keyboard is up and
// shows the field being edited), the Facebook and maybe-later buttons, a full-view loading
// indicator that takes every touch while it shows, and the animated inline error that names one
// field and its problem. Each time a sign-in screen comes into view it hides the docked TV bar.
//
// Subclasses build their controls in viewDidLoad after the base's, and re-place them in
// adjustContentPosition (after the base's), which the inline error's animations call.
//
// The inline error is a small state machine over chained animations:
// - none -> shown: two big error titles (tags 101, 102) and the message above the field (tag 103)
//   fade in over 0.5 s while the subclass makes room and the field's border turns pink;
// - shown, asked for the same field and message: the titles bounce (six chained steps), nothing
//   else, and the completion given is not called;
// - shown, asked for another field or message: the bounce, and 0.3 s later the message moves
//   above the new field, the old border turns grey and the new one pink (unless the error is
//   cleared meanwhile: then nothing comes back);
// - shown -> disappearing -> none: the labels fade out (0.2 s), are removed, and the controls keep
//   the places the error gave them (0.2 s more). An error asked for while it disappears comes up
//   once the disappearance has finished.
// Main thread only.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class FieldWithSpacing;
class LabelButtonHalfRight;

namespace zarn {
class ZMSpinnerV3;
}

class ZarnRegistrationBaseViewController : public ui::ViewController {
public:
  using Completion = std::function<void()>;

  static constexpr int kFirstErrorTitleTag = 101;
  static constexpr int kSecondErrorTitleTag = 102;
  static constexpr int kFieldErrorLabelTag = 103;
  // The portrait phone keyboard's height: the room the date picker takes, and the keyboard's when
  // the page is in no window.
  static constexpr ui::Float kKeyboardHeight = 216;

  enum class InlineErrorState { None, Shown, Disappearing };

  ZarnRegistrationBaseViewController();
  ~ZarnRegistrationBaseViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<zarn::ZMSpinnerV3>& spinner() const { return spinner_; }
  const std::shared_ptr<ui::Button>& facebookButton() const { return facebookButton_; }
  const std::shared_ptr<ui::Button>& maybeButton() const { return maybeButton_; }

  // True when a screen inside the application (settings, playlists) opened the flow.
  bool isFromSetting() const { return isFromSetting_; }
  void setIsFromSetting(bool value) { isFromSetting_ = value; }
  // True when the way into the flow never shows the post-login screen (the friends screen's
  // Facebook sign-in). Every screen the flow moves on to keeps both settings.
  bool skipPostLoginView() const { return skipPostLoginView_; }
  void setSkipPostLoginView(bool value) { skipPostLoginView_ = value; }

  // ---- The inline error ----
  InlineErrorState inlineErrorState() const { return errorState_; }
  // The view the error points at; null when no error is shown.
  std::shared_ptr<ui::View> erroredField() const { return erroredField_.lock(); }
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }
  const std::shared_ptr<ui::Label>& fieldErrorLabel() const { return fieldErrorLabel_; }
  bool isFieldErrorUIOn() const { return isFieldErrorUIOn_; }
  // The two error titles' height together, from their first appearance.
  ui::Float errorLabelsHeight() const { return errorLabelsHeight_; }
  ui::Float errorLabelsOffsetY() const { return 30; }
  // Where a subclass's re-layout starts its first row: without an error, and while one is shown.
  virtual ui::Float firstNonTitleFieldOffsetY() const { return firstNonTitleFieldOffsetY_; }
  void setFirstNonTitleFieldOffsetY(ui::Float y) { firstNonTitleFieldOffsetY_ = y; }
  ui::Float firstNonTitleFieldOffsetYErrorMode() const { return errorLabelsOffsetY() + errorLabelsHeight_; }
  // Layout values a subclass may keep here.
  ui::Float titleLabelsOffsetY() const { return titleLabelsOffsetY_; }
  void setTitleLabelsOffsetY(ui::Float y) { titleLabelsOffsetY_ = y; }
  ui::Float titleLabelsHeight() const { return titleLabelsHeight_; }
  void setTitleLabelsHeight(ui::Float height) { titleLabelsHeight_ = height; }
  // Kept for the sign-up screens, which set it; nothing reads it.
  ui::Float errorAnimatingDistance() const { return errorAnimatingDistance_; }
  void setErrorAnimatingDistance(ui::Float distance) { errorAnimatingDistance_ = distance; }

  // Re-places the error titles; subclasses call it first, then re-place their own controls.
  virtual void adjustContentPosition();

  // Adds the Facebook (maybe-later) button with its top at `y`; returns its bottom.
  ui::Float drawFacebookLoginButtonAtY(ui::Float y);
  ui::Float drawMaybeButtonAtY(ui::Float y);
  // The buttons' actions. Facebook: nothing here. Maybe-later: the first screen of its stack closes
  // the presented flow, a deeper one pops its stack to the root.
  virtual void onFacebookButtonTapped();
  virtual void onMaybeButtonTapped();

  void showLoadingIndicatorWithMessage(std::optional<std::string> message);
  void dismissLoadingIndicator();

  bool isErrorMessageAlreadyShown() const;
  void animateInErrorMessagesForField(const std::shared_ptr<ui::View>& field, const std::string& message,
                                      Completion completion = {});
  // Nothing happens, and the completion does not run, when no error is shown.
  void animateOutErrorMessageWithCompletion(Completion completion = {});
  void changeErrorMessageToField(const std::shared_ptr<ui::View>& field, const std::string& message,
                                 Completion completion = {});
  // The error titles bounce; nothing happens, and the completion does not run, when no error is shown.
  void animateErrorAgainWithCompletion(Completion completion = {});

  void onKeyboardDidShow();
  void onKeyboardWillDisappear();

protected:
  // The re-layout of a form after an error: the two titles from `titleLabelsOffsetY()` at `x`, then
  // `fields` one under another (the errored one under its inline error). Returns the y below the
  // last field and its gap.
  ui::Float relayTitlesAndFields(ui::View& firstTitle, ui::View& secondTitle, ui::Float x,
                                 std::initializer_list<std::shared_ptr<ui::View>> fields);
  // The navigation controller of the flow is dismissed when it was presented, else popped to its
  // root: how every success and most ways out leave the sign-in screens, whichever stack they are on.
  void leaveSignInFlow();
  void pushScreen(std::shared_ptr<ui::ViewController> screen);
  // Pushes the next screen of the flow with this one's isFromSetting and skipPostLoginView.
  void pushContinuingFlow(const std::shared_ptr<ZarnRegistrationBaseViewController>& screen);
  // After a first sign-up or log-in: the one-time post-login screen thanks the person (for
  // `messageType`) when the opener allows it, the way in does not skip it, the person has not seen
  // it yet and the flow was not opened from inside the application; otherwise the flow is left.
  // True when the screen came.
  bool showPostLoginOrLeave(bool openerAllowsPostLogin, unsigned messageType);
  // Every control of the scroll view gives up the keyboard.
  void resignScrollViewResponders();
  // Return in a form field: the view tagged one more in the same superview takes the keyboard;
  // without one the field gives it up.
  static void moveToNextField(ui::TextField& field);
  // The view's width, which every layout of the flow is measured from.
  ui::Float viewWidth();
  // Grows the scroll view's content height to `bottom` when it is shorter.
  void growContentHeightTo(ui::Float bottom);
  // Adds a button of the flow's style to the scroll view: the background image, `title` in upper
  // case, white, heavy 16 pt, sized to fit; touch up inside runs `action` (bind it weakly).
  std::shared_ptr<ui::Button> addFormButton(const std::string& imageName, std::string_view title,
                                            std::function<void()> action);
  // Adds a line of grey text followed by a cyan tappable text (both localised, in upper case,
  // heavy 12 pt), at most the view's width less 40 wide and 80 high, with its top left at `origin`.
  std::shared_ptr<LabelButtonHalfRight> addLinkLine(std::string_view textKey, std::string_view linkKey,
                                                    ui::Point origin, std::function<void()> action);
  // Adds a form field in `frame` with the localised placeholder, its content centred vertically and
  // this screen as its delegate when it is one.
  std::shared_ptr<FieldWithSpacing> addFormField(ui::Rect frame, std::string_view placeholderKey);

  // After a screen's own first steps (the loading indicator up): connects to Facebook, exchanges
  // its token for the service's session, then leaves the flow, or goes where the refused
  // exchange's reply leads (fbSignInNext): the create-password screen, the account-exists screen,
  // or the error alert. No post-login screen follows. The indicator goes on every outcome.
  void continueFacebookSignIn();
  // The flow's error alert: the localised "registration_field_check_error_title", `message` and OK.
  void showErrorAlert(const std::string& message, int tag = 0);

private:
  struct PendingError {
    std::weak_ptr<ui::View> field;
    std::string message;
    Completion completion;
  };
  void showErrorFirstTime(const std::shared_ptr<ui::View>& field, const std::string& message, Completion completion);
  void finishDisappearing(Completion completion);
  void paintBorder(ui::View& field, bool errored);

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<zarn::ZMSpinnerV3> spinner_;
  std::shared_ptr<ui::Button> facebookButton_;
  std::shared_ptr<ui::Button> maybeButton_;
  bool isFromSetting_ = false;
  bool skipPostLoginView_ = false;

  InlineErrorState errorState_ = InlineErrorState::None;
  std::weak_ptr<ui::View> erroredField_;
  std::optional<std::string> errorMessage_;
  std::shared_ptr<ui::Label> fieldErrorLabel_;
  bool isFieldErrorUIOn_ = false;
  ui::Float errorLabelsHeight_ = 0;
  ui::Float firstNonTitleFieldOffsetY_ = 0;
  ui::Float titleLabelsOffsetY_ = 0;
  ui::Float titleLabelsHeight_ = 0;
  ui::Float errorAnimatingDistance_ = 0;
  std::optional<PendingError> pendingError_;
  // Grows each time a shown error starts to go: a move asked for before then is dropped.
  unsigned shownErrorCount_ = 0;

  ns::ObserverToken keyboardDidShow_;
  ns::ObserverToken keyboardWillHide_;
};
