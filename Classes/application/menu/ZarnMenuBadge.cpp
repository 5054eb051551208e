/*
 * Draws a menu count badge as a filled box with a centred white number, sized by the measured
 * width of the text.
 */
#include "Classes/application/menu/ZarnMenuBadge.h"

#include <string>

#include "platform/ui/Drawing.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace {

const ui::Font& badgeFont() {
  // A single font object, made on first use, is shared by every badge.
  static const ui::Font font = ui::Font::systemFontOfSize(14);
  return font;
}

ui::Size measure(int number) { return ui::sizeWithFont(std::to_string(number), badgeFont(), ui::Size{50, 30}); }

}  // namespace

ZarnMenuBadge::ZarnMenuBadge(ui::Rect frame) : ui::View(frame) { setBackgroundColor(ui::Color::clearColor()); }

std::shared_ptr<ZarnMenuBadge> ZarnMenuBadge::badgeWithNumber(int number, bool highlighted) {
  auto badge = std::make_shared<ZarnMenuBadge>(ui::Rect(0, 0, kMinimumWidth, kHeight));
  badge->badgeNumber_ = number;
  badge->highlighted_ = highlighted;
  return badge;
}

double ZarnMenuBadge::widthForNumber(int number) {
  const double textWidth = measure(number).width;
  // Text 30 points wide yields 34; text 20 points wide (or exactly 22) yields the minimum 26.
  return textWidth > 22 ? textWidth + 4 : kMinimumWidth;
}

void ZarnMenuBadge::setBadgeNumber(int number) {
  badgeNumber_ = number;
  // The width follows the new number and the height stays 20; setNeedsDisplay makes drawRect paint
  // it again.
  setBounds(ui::Rect(0, 0, widthForNumber(number), kHeight));
  setNeedsDisplay();
}

void ZarnMenuBadge::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void ZarnMenuBadge::drawRect(const ui::Rect& rect) {
  ui::View::drawRect(rect);
  auto* context = ui::currentContext();
  // A count of zero or below leaves the badge blank but still sized.
  if (!context || badgeNumber_ < 1) return;
  const double width = widthForNumber(badgeNumber_);
  context->setFillColor(highlighted_ ? ui::Color::redColor() : ui::Color::rgb255(60, 60, 60));
  context->fillRect(ui::Rect(0, 0, width, kHeight));
  const ui::Size text = measure(badgeNumber_);
  context->setFillColor(ui::Color::whiteColor());
  // The number is centred in the computed width: in a box 34 wide, text 30 wide starts at x = 2.
  context->drawTextAtPoint(std::to_string(badgeNumber_), {(width - text.width) / 2, (kHeight - text.height) / 2},
                           badgeFont());
}
