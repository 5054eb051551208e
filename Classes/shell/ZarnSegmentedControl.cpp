/*
 * The constructor sets the border, colours, pattern and titles. touchesBegan maps a touch to a
 * half, updates the index (which redraws only on change) and calls the action. drawRect paints
 * both titles and the divider from the current index, drawing nothing beyond the background unless
 * both titles are non-empty.
 */
#include "Classes/shell/ZarnSegmentedControl.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/TextMetrics.h"

namespace zarn {

ZarnSegmentedControl::ZarnSegmentedControl(ui::Rect frame, std::optional<std::string> item1,
                                           std::optional<std::string> item2)
    : ui::View(frame) {
  setUserInteractionEnabled(true);
  setBackgroundColor(ui::Color::blackColor());
  // The pattern replaces the black background; headless, the colour stays as the pattern's base.
  pattern_ = ui::Image::imageNamed("cell_bg.png");
  layer().borderWidth = 1;
  layer().borderColor = ui::Color::blackColor();
  // With a title missing, neither is kept, and drawRect later draws no text.
  if (item1 && item2) {
    title1_ = std::move(item1);
    title2_ = std::move(item2);
    selectedSegmentIndex_ = 0;
  }
}

void ZarnSegmentedControl::setTarget(std::weak_ptr<void> target, Action action) {
  // An expired target, including a default-constructed weak_ptr, leaves the earlier target and
  // action in place.
  if (target.expired()) return;
  target_ = std::move(target);
  action_ = std::move(action);
}

void ZarnSegmentedControl::setSelectedSegmentIndex(unsigned index) {
  if (index == selectedSegmentIndex_) return;
  selectedSegmentIndex_ = index;
  setNeedsDisplay();
}

void ZarnSegmentedControl::drawRect(const ui::Rect&) {
  auto* context = ui::currentContext();
  if (!context || !title1_ || !title2_ || title1_->empty() || title2_->empty()) return;
  const ui::Rect b = bounds();
  const double w = b.width();
  const double h = b.height();
  const double d = dividerWidth();
  // Example: for a width of 200 with d = 1, each segment is 99.5 wide, the title centres are 49.75
  // and 150.25, and the divider spans x 99.5 to 100.5.
  const double segment = w / 2 - d / 2;
  const ui::Font font = ui::Font::boldSystemFontOfSize(14);
  const ui::Color grey = ui::Color::white(0.76, 1);

  auto drawTitle = [&](const std::string& title, double centerX, bool selected) {
    // Each title wraps within its own segment and is centred both horizontally and vertically
    // around centerX.
    const ui::Size size = ui::sizeWithFont(title, font, ui::Size{segment, h}, ui::LineBreakMode::WordWrap);
    context->setFillColor(selected ? ui::Color::whiteColor() : grey);
    context->drawText(title, ui::Rect(centerX - size.width / 2, h / 2 - size.height / 2, size.width, size.height), font,
                      ui::LineBreakMode::WordWrap, ui::TextAlignment::Center);
  };
  drawTitle(*title1_, segment / 2, selectedSegmentIndex_ == 0);
  drawTitle(*title2_, w / 2 + d / 2 + segment / 2, selectedSegmentIndex_ == 1);
  context->setFillColor(ui::Color::white(0.65, 1));
  // The divider covers the middle 60% of the height; at h = 30 it runs from y 6 to y 24.
  context->fillRect(ui::Rect(w / 2 - d / 2, 0.2 * h, d, 0.6 * h));
}

void ZarnSegmentedControl::touchesBegan(const ui::Touch& touch) {
  const ui::Point point = touch.locationInView(this);
  // A touch exactly on the midline selects segment 1.
  setSelectedSegmentIndex(point.x < bounds().width() / 2 ? 0 : 1);
  // Holds the control alive while the action runs, since the action may release its last owner.
  auto keep = weak_from_this().lock();
  // The target is only checked for being alive; the action receives the control, not the target.
  if (auto target = target_.lock(); target && action_) action_(*this);
}

}  // namespace zarn
