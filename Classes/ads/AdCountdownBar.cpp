/*
 * Builds the bar's view tree once and then reuses it at every ad start. The constructor lays out a
 * translucent background, a label inset 10 points on each side, and an underlined learn-more
 * button sized to its title near the right edge. showOver re-parents the same view, resets its
 * alpha to 0 and fades it in, and showRemaining updates or hides the text. remove only detaches
 * the view, so the next showOver can show it again.
 */
#include "Classes/ads/AdCountdownBar.h"

#include "Classes/shell/UnderlineButton.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

AdCountdownBar::AdCountdownBar(double width, bool followsWidth, std::function<void()> learnMore) {
  view_ = ui::View::create({0, 0, width, kHeight});
  view_->setBackgroundColor(ui::Color::white(0, 0.7));
  if (followsWidth) view_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);

  label_ = ui::Label::create({10, 0, width - 20, kHeight});
  label_->setTextAlignment(ui::TextAlignment::Left);
  label_->setBackgroundColor(ui::Color::clearColor());
  label_->setTextColor(ui::Color::whiteColor());
  label_->setFont(ui::Font::systemFontOfSize(12));
  view_->addSubview(label_);

  auto button = zarn::UnderlineButton::create();
  button->setTitle(ns::localizedString("learn_more"), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
  button->titleLabel()->setFont(ui::Font::fontWithName("ProximaNovaA-Semibold", 13));
  button->sizeToFit();
  const double buttonWidth = button->frame().width();
  // The button sits 5 points from the right edge and 2 from the top, 22 high inside the 25-high
  // bar. For example, a width of 375 and a title 80 wide give x 290.
  button->setFrame({width - buttonWidth - 5, 2, buttonWidth, 22});
  if (followsWidth) button->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
  // The action holds what to do, not the bar: the button may outlive it in a view tree.
  button->addTarget(
      this, [learnMore = std::move(learnMore)](ui::Control&) { learnMore(); }, ui::ControlEventTouchUpInside);
  view_->addSubview(button);
  learnMoreButton_ = button;
}

void AdCountdownBar::showOver(ui::View& parent) {
  // The bar is detached from any earlier parent before it is added again, so each ad start shows a
  // single copy.
  if (view_->superview()) view_->removeFromSuperview();
  view_->setAlpha(0);
  label_->setHidden(false);
  // The frame takes the parent's current width, not the width given to the constructor, so the bar
  // fits a parent that was resized or replaced since.
  view_->setFrame({0, 0, parent.bounds().width(), kHeight});
  parent.addSubview(view_);
  parent.bringSubviewToFront(view_);
  auto bar = view_;
  // The animation captures a copy of the view's shared pointer rather than this, so it holds only
  // the view.
  ui::View::animateWithDuration(kFadeInDuration, [bar] { bar->setAlpha(1.0); });
}

bool AdCountdownBar::showRemaining(std::int64_t remaining, const std::function<std::string(std::int64_t)>& textFor) {
  // A negative count hides the label but leaves the bar and its button showing; showOver unhides
  // the label at the next ad.
  if (remaining < 0) {
    label_->setHidden(true);
    return false;
  }
  label_->setText(textFor(remaining));
  return true;
}

void AdCountdownBar::remove() { view_->removeFromSuperview(); }
