/*
 * Builds the dimmed refresh panel with one button centred in the given frame. Each tap is sent up
 * the responder chain from the button instead of to a fixed target.
 */
#include "Classes/shell/RefreshDataView.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Label.h"

namespace zarn {

RefreshDataView::RefreshDataView(ui::Rect frame) : ui::View(frame), button_(ui::Button::create()) {
  setBackgroundColor(ui::Color::hsb(0, 0, 0, 0.5));
  auto background = ui::Image::imageNamed("btn_buy_tickets_bg.png");
  button_->setBackgroundImage(background);
  // The button takes the background image's control size and is then centred in the frame. With a
  // flexible left margin, it keeps its right margin when the panel's width changes.
  button_->setFrame(ui::Rect(ui::Point{}, ui::sizeForControl(background)));
  button_->setCenter({frame.width() / 2, frame.height() / 2});
  button_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
  button_->setTitle(ns::localizedString("refresh_button_title"));
  button_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(10));
  button_->setTitleColor(ui::Color::whiteColor());
  button_->addTarget(
      this, [this](ui::Control&) { sendRefreshUpTheChain(); }, ui::ControlEventTouchUpInside);
  addSubview(button_);
}

void RefreshDataView::sendRefreshUpTheChain() {
  // The search starts at the button, so the first responder above it that adopts
  // RefreshDataViewDelegate receives refreshData().
  ui::sendActionUpTheChain<RefreshDataViewDelegate>(button_.get(),
                                                    [](RefreshDataViewDelegate& target) { target.refreshData(); });
}

}  // namespace zarn
