// The registration base screen's inline error: its states and chained animations.
#include <chrono>
#include <utility>
#include <vector>

#include "Classes/signin/AnimationChain.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/TitleLine.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"

namespace {

using namespace std::chrono_literals;
using zarn::signin::AnimationStep;

using zarn::signin::kSideMargin;
constexpr ui::Float kFieldErrorMaxHeight = 60;
constexpr ui::Float kFieldErrorFontSize = 12;
// The fade-in of a first error, the move of the message to another field, the fade-out of the
// labels, and the re-layout after they are removed.
constexpr ns::TimeInterval kAppearDuration = 0.5;
constexpr ns::TimeInterval kMoveDuration = 0.5;
constexpr ns::TimeInterval kFadeOutDuration = 0.2;
constexpr ns::TimeInterval kSettleDuration = 0.2;
// The wait between the start of the bounce and the move of the message to another field.
constexpr auto kMoveDelay = 300ms;

// Shifts a view's frame by dy points, where a negative dy is up. A null view is skipped, so a
// missing title does not stop the bounce.
void moveVertically(const std::shared_ptr<ui::View>& view, ui::Float dy) {
  if (!view) return;
  ui::Rect frame = view->frame();
  frame.origin.y += dy;
  view->setFrame(frame);
}

}  // namespace

// Only the first title's tag is checked. The error counts as shown while that title is in the
// scroll view, and that title is removed only at the end of the fade-out, even though the state is
// already Disappearing by then.
bool ZarnRegistrationBaseViewController::isErrorMessageAlreadyShown() const {
  return scrollView_ && scrollView_->viewWithTag(kFirstErrorTitleTag) != nullptr;
}

// Puts the first title at errorLabelsOffsetY() and the second just under it, overlapping it by
// kTitleOverlap. With no first title, the second starts kTitleOverlap above the offset. The
// error's animation blocks call this, so overrides that call it first move their controls in step
// with the titles.
void ZarnRegistrationBaseViewController::adjustContentPosition() {
  const auto first = scrollView_->viewWithTag(kFirstErrorTitleTag);
  if (first) first->setFrame(ui::Rect(ui::Point{kSideMargin, errorLabelsOffsetY()}, first->frame().size));
  if (const auto second = scrollView_->viewWithTag(kSecondErrorTitleTag)) {
    const ui::Float firstHeight = first ? first->frame().height() : 0;
    second->setFrame(ui::Rect(ui::Point{kSideMargin, errorLabelsOffsetY() + firstHeight - zarn::signin::kTitleOverlap},
                              second->frame().size));
  }
}

// An errored field gets pink at 2 points. Otherwise the border is 1 point, grey for a text field
// and clear for any other view, so a non-text control shows no border when it is not errored.
void ZarnRegistrationBaseViewController::paintBorder(ui::View& field, bool errored) {
  if (errored) {
    field.layer().borderColor = zarn::signin::pink();
    field.layer().borderWidth = 2;
  } else {
    field.layer().borderColor =
        dynamic_cast<ui::TextField*>(&field) ? zarn::signin::borderGrey() : ui::Color::clearColor();
    field.layer().borderWidth = 1;
  }
  field.setNeedsDisplay();
}

void ZarnRegistrationBaseViewController::animateInErrorMessagesForField(const std::shared_ptr<ui::View>& field,
                                                                        const std::string& message,
                                                                        Completion completion) {
  // With no field or no loaded view there is nowhere to draw, and the completion is dropped
  // without being called.
  if (!field || !isViewLoaded()) return;
  switch (errorState_) {
    case InlineErrorState::None:
      showErrorFirstTime(field, message, std::move(completion));
      return;
    // Only the latest request is kept: a second request during the fade-out replaces the first,
    // and the first one's completion then never runs.
    case InlineErrorState::Disappearing:
      pendingError_ = PendingError{field, message, std::move(completion)};
      return;
    case InlineErrorState::Shown:
      break;
  }
  // Every request made while an error is shown bounces the titles, with no completion of its own.
  animateErrorAgainWithCompletion();
  // The weak field is locked for the comparison, so a field that has gone no longer matches and
  // the move goes ahead.
  if (erroredField_.lock() == field && errorMessage_ == message) return;
  // The move belongs to the error shown now: once that one is cleared, the move is dropped.
  ns::RunLoop::main().postDelayed(
      kMoveDelay, [weak = ns::weakFrom(this), weakField = std::weak_ptr<ui::View>(field), message,
                   shown = shownErrorCount_, completion = std::move(completion)]() mutable {
        const auto self = weak.lock();
        const auto field = weakField.lock();
        if (self && field && self->shownErrorCount_ == shown && self->errorState_ == InlineErrorState::Shown) {
          self->changeErrorMessageToField(field, message, std::move(completion));
        }
      });
}

void ZarnRegistrationBaseViewController::showErrorFirstTime(const std::shared_ptr<ui::View>& field,
                                                            const std::string& message, Completion completion) {
  using zarn::signin::addTitleLine;
  using zarn::signin::TitleColour;
  // The state and data are set before any view is made, so a request that arrives during the
  // fade-in takes the Shown path.
  errorState_ = InlineErrorState::Shown;
  erroredField_ = field;
  errorMessage_ = message;
  isFieldErrorUIOn_ = true;

  const ui::Float width = viewWidth();
  auto first = addTitleLine(*scrollView_, ns::localizedString("registration_login_error_oops"), TitleColour::First,
                            width, errorLabelsOffsetY());
  first->setTag(kFirstErrorTitleTag);
  // For instance, with the first title 40 high at y 30 and an overlap of 10, the second starts at
  // 60. If it is also 40 high, errorLabelsHeight_ is 100 - 30 = 70, which
  // firstNonTitleFieldOffsetYErrorMode() adds to the offset.
  auto second = addTitleLine(*scrollView_, ns::localizedString("registration_login_error_message"), TitleColour::Second,
                             width, first->frame().y() + first->frame().height() - zarn::signin::kTitleOverlap);
  second->setTag(kSecondErrorTitleTag);
  errorLabelsHeight_ = second->frame().maxY() - first->frame().y();

  fieldErrorLabel_ = ui::Label::create();
  fieldErrorLabel_->setBackgroundColor(ui::Color::clearColor());
  fieldErrorLabel_->setText(message);
  fieldErrorLabel_->setFont(zarn::signin::heavyFont(kFieldErrorFontSize));
  fieldErrorLabel_->setTextColor(zarn::signin::pink());
  fieldErrorLabel_->setNumberOfLines(0);
  // The message is measured within the view width less both side margins, and at most
  // kFieldErrorMaxHeight high. The label is then placed so its bottom sits on the field's top
  // edge.
  const ui::Size size =
      ui::sizeWithFont(message, fieldErrorLabel_->font(), ui::Size(width - 2 * kSideMargin, kFieldErrorMaxHeight));
  fieldErrorLabel_->setFrame(ui::Rect(kSideMargin, field->frame().y() - size.height, size.width, size.height));
  fieldErrorLabel_->setTag(kFieldErrorLabelTag);
  // The label starts invisible and is added to the scroll view now, so the animation below fades
  // it in.
  fieldErrorLabel_->setAlpha(0);
  scrollView_->addSubview(fieldErrorLabel_);

  auto label = fieldErrorLabel_;
  ui::View::animateWithDuration(
      kAppearDuration,
      [this, field, first, second, label] {
        // Subclass layouts run inside the animation, so controls slide aside while the titles and
        // the message fade in.
        adjustContentPosition();
        paintBorder(*field, true);
        first->setAlpha(1);
        second->setAlpha(1);
        label->setAlpha(1);
      },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

void ZarnRegistrationBaseViewController::changeErrorMessageToField(const std::shared_ptr<ui::View>& field,
                                                                   const std::string& message, Completion completion) {
  if (!field) return;
  if (errorState_ != InlineErrorState::Shown) {
    // The error went (or is going) away meanwhile: the new one comes up as a fresh error.
    animateInErrorMessagesForField(field, message, std::move(completion));
    return;
  }
  // The previous field's border goes back to its normal look before the error moves on. A field
  // that has gone is skipped.
  if (const auto previous = erroredField_.lock()) paintBorder(*previous, false);
  erroredField_ = field;
  errorMessage_ = message;
  // fieldErrorLabel_ is set whenever the state is Shown: showErrorFirstTime creates it, and only
  // finishDisappearing clears it.
  fieldErrorLabel_->setText(message);
  const ui::Size size = ui::sizeWithFont(message, fieldErrorLabel_->font(),
                                         ui::Size(viewWidth() - 2 * kSideMargin, kFieldErrorMaxHeight));
  // The label keeps its origin and only takes the new size. The subclass's adjustContentPosition,
  // run in the animation, is what moves it above the new field.
  fieldErrorLabel_->setFrame(ui::Rect(fieldErrorLabel_->frame().origin, size));
  ui::View::animateWithDuration(
      kMoveDuration,
      [this, field] {
        paintBorder(*field, true);
        adjustContentPosition();
      },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

void ZarnRegistrationBaseViewController::animateErrorAgainWithCompletion(Completion completion) {
  if (!isErrorMessageAlreadyShown()) return;
  const auto first = scrollView_->viewWithTag(kFirstErrorTitleTag);
  const auto second = scrollView_->viewWithTag(kSecondErrorTitleTag);
  // move(dy) builds an animation block that shifts both titles by dy.
  auto move = [first, second](ui::Float dy) {
    return [first, second, dy] {
      moveVertically(first, dy);
      moveVertically(second, dy);
    };
  };
  constexpr unsigned kEase = ui::AnimationOptionAllowAnimatedContent;
  // Three up-and-back pairs of 20, 10 and 5 points. Each pair sums to zero, so the titles end
  // where they started. The completion is handed to the chain.
  zarn::signin::runAnimationChain({AnimationStep{0.2, 0, 0, move(-20)}, AnimationStep{0.2, 0.1, kEase, move(20)},
                                   AnimationStep{0.1, 0, 0, move(-10)}, AnimationStep{0.1, 0.05, kEase, move(10)},
                                   AnimationStep{0.1, 0, 0, move(-5)}, AnimationStep{0.1, 0, kEase, move(5)}},
                                  std::move(completion));
}

void ZarnRegistrationBaseViewController::animateOutErrorMessageWithCompletion(Completion completion) {
  // Repeated calls during a fade-out do nothing, and their completions are dropped.
  if (errorState_ != InlineErrorState::Shown) return;
  errorState_ = InlineErrorState::Disappearing;
  // Makes any move still waiting from animateInErrorMessagesForField stale, so it is dropped.
  ++shownErrorCount_;
  std::vector<std::shared_ptr<ui::View>> labels;
  // Only the labels still present are collected, so the removal below touches no other view.
  for (int tag : {kFirstErrorTitleTag, kSecondErrorTitleTag, kFieldErrorLabelTag}) {
    if (auto label = scrollView_->viewWithTag(tag)) labels.push_back(label);
  }
  const auto field = erroredField_.lock();
  auto weak = ns::weakFrom(this);
  ui::View::animateWithDuration(
      kFadeOutDuration,
      [labels, field] {
        for (const auto& label : labels) label->setAlpha(0);
        if (field) {
          // Here the border is always reset to grey at 1 point, whatever kind of view the field
          // is.
          field->layer().borderColor = zarn::signin::borderGrey();
          field->layer().borderWidth = 1;
          field->setNeedsDisplay();
        }
      },
      [weak, labels, completion = std::move(completion)](bool) mutable {
        // The labels are removed before the controller is checked, so they go even when it has
        // been released. In that case the completion never runs.
        for (const auto& label : labels) label->removeFromSuperview();
        const auto self = weak.lock();
        if (!self) return;
        // The controls keep the places the error gave them: the re-layout runs with the error on.
        ui::View::animateWithDuration(
            kSettleDuration, [self] { self->adjustContentPosition(); },
            [weak, completion = std::move(completion)](bool) mutable {
              if (const auto self = weak.lock()) self->finishDisappearing(std::move(completion));
            });
      });
}

void ZarnRegistrationBaseViewController::finishDisappearing(Completion completion) {
  // isFieldErrorUIOn_ turns false only now, after the settle re-layout has used the error layout.
  erroredField_.reset();
  errorMessage_.reset();
  fieldErrorLabel_.reset();
  isFieldErrorUIOn_ = false;
  // The state is None before the completion runs, so the completion can show a new error directly.
  // A pending error then arrives as a request on top of that new error.
  errorState_ = InlineErrorState::None;
  if (completion) completion();
  // std::exchange empties pendingError_ before the replay, so the replay starts with an empty
  // slot. A pending error whose field has gone is dropped together with its completion.
  if (auto pending = std::exchange(pendingError_, std::nullopt)) {
    if (const auto field = pending->field.lock()) {
      animateInErrorMessagesForField(field, pending->message, std::move(pending->completion));
    }
  }
}
