#include "Classes/signin/ZarnPostResetPasswordViewController.h"

#include "Classes/interface/ViewGeometry.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/TitleLine.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/NavigationController.h"

namespace {
// The confirmation's lines overlap less than the other screens' titles.
constexpr ui::Float kConfirmationOverlap = 10;
}  // namespace

void ZarnPostResetPasswordViewController::viewDidLoad() {
  using zarn::signin::TitleColour;
  ZarnRegistrationBaseViewController::viewDidLoad();
  const ui::Float width = viewWidth();
  firstTitle_ = zarn::signin::addTitleLine(*scrollView(), ns::localizedString("registration_thanks") + "!",
                                           TitleColour::First, width, zarn::signin::kFirstTitleTop);
  secondTitle_ = zarn::signin::addTitleLine(
      *scrollView(), ns::localizedString("registration_check_your_email"), TitleColour::Second, width,
      zarn::signin::kFirstTitleTop + zarn::height(*firstTitle_) - kConfirmationOverlap,
      zarn::signin::TitleFrame::Loose);
  drawMaybeButtonAtY(zarn::bottom(*secondTitle_) + 5);
  maybeButton()->setTitle(ns::uppercased(ns::localizedString("registartion_continue")), ui::ControlStateNormal);
  zarn::signin::fadeInTitleLines(firstTitle_, secondTitle_);
}

void ZarnPostResetPasswordViewController::onMaybeButtonTapped() {
  auto nav = navigationController();
  if (!nav) return;
  for (const auto& screen : nav->viewControllers()) {
    if (std::dynamic_pointer_cast<ZarnLoginFormViewController>(screen)) {
      nav->popToViewController(screen, true);
      return;
    }
  }
  // The new form goes on the way the flow was entered: from a stack of the application it leaves
  // back to that stack's root, and a way in that skips the post-login screen still skips it.
  pushContinuingFlow(ZarnLoginFormViewController::create());
}
