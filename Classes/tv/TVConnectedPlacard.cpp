/*
 * Builds the placard that sits behind the mini player: an image view sized to the mini player that
 * stretches with it and holds a single centered caption label. show replaces any earlier placard
 * before building a new one, and remove detaches it. place moves the caption afterwards, finding
 * it as the placard's first subview.
 */
#include "Classes/tv/TVConnectedPlacard.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kLabelHeight = 35;
constexpr double kMarginPortrait = 20;
constexpr double kMarginLandscape = 80;

}  // namespace

void TVConnectedPlacard::show(const std::shared_ptr<ui::View>& miniPlayer) {
  // An earlier placard is detached first, so calling show twice never leaves two placards in the
  // mini player.
  remove();
  placard_ = ui::ImageView::withImageNamed("tvconnected.png");
  placard_->setFrame(miniPlayer->bounds());
  placard_->setUserInteractionEnabled(true);
  placard_->setOpaque(false);
  placard_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  const auto bounds = placard_->bounds();
  // The caption's bottom sits this far above the placard's bottom edge. For a placard 200 high,
  // portrait gives y = 200 - 35 - 20 = 145 and landscape gives y = 200 - 35 - 80 = 85.
  const double margin =
      ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()) ? kMarginLandscape : kMarginPortrait;
  auto label = ui::Label::create({0, bounds.height() - kLabelHeight - margin, bounds.width(), kLabelHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(ns::localizedString("tv_connected"));
  label->setTextColor(ui::Color::white(0.6, 1));
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setAutoresizingMask(ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleBottomMargin);
  placard_->addSubview(label);
  miniPlayer->addSubview(placard_);
  // Sent to the back so every other subview of the mini player lies over the placard.
  miniPlayer->sendSubviewToBack(placard_);
}

void TVConnectedPlacard::remove() {
  if (!placard_) return;
  placard_->removeFromSuperview();
  placard_.reset();
}

void TVConnectedPlacard::place(bool fullScreen) {
  // Does nothing before show or after remove.
  if (!placard_ || placard_->subviews().empty()) return;
  auto label = std::dynamic_pointer_cast<ui::Label>(placard_->subviews().front());
  if (!label) return;
  const auto bounds = placard_->bounds();
  if (fullScreen) {
    label->setCenter({bounds.width() / 2, bounds.height() * 2 / 3});
  } else {
    // 55 is the label height of 35 plus 20, so the caption's bottom ends 20 above the edge, the
    // portrait margin, whatever the orientation.
    label->setFrame({0, bounds.height() - 55, bounds.width(), kLabelHeight});
  }
}
