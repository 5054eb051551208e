/*
 * Draws the tag as one filled path in the arrow colour. The path has rounded left corners,
 * straight top and bottom edges, and arcs that lead to a small rounded point at mid-height on the
 * right. The text is then drawn left-aligned and word-wrapped inside the margins, to the left of
 * the arrow. The margin and arrow width depend on the device idiom.
 */
#include "Classes/browse/ZarnArrowLabel.h"

#include <numbers>

#include "Classes/model/DeviceTraits.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/TextMetrics.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCornerRadius = 5;
constexpr double kPointRadius = 2.5;

}  // namespace

// A clear background means only the filled shape shows.
ZarnArrowLabel::ZarnArrowLabel(ui::Rect frame) : ui::View(frame) { setBackgroundColor(ui::Color::clearColor()); }

double ZarnArrowLabel::margin() { return zarn::DeviceTraits::isTabletIdiom() ? 5.0 : 2.5; }

double ZarnArrowLabel::arrowWidth() { return zarn::DeviceTraits::isTabletIdiom() ? 20.0 : 15.0; }

ui::Size ZarnArrowLabel::requiredSize() const {
  // Empty text measures as zero, so an empty pill on a phone is 2 × 2.5 + 15 = 20 wide and 2 × 2.5
  // = 5 tall.
  const ui::Size text = text_.empty() ? ui::Size() : ui::sizeWithFont(text_, font_);
  return ui::Size(text.width + 2 * margin() + arrowWidth(), text.height + 2 * margin());
}

void ZarnArrowLabel::drawRect(const ui::Rect&) {
  auto* context = ui::currentContext();
  // Nothing is drawn when there is no current graphics context.
  if (!context) return;
  const double w = bounds().width();
  const double h = bounds().height();
  const double aw = arrowWidth();
  const double m = margin();

  ui::BezierPath shape;
  shape.moveTo({0, kCornerRadius});
  shape.addArc({kCornerRadius, kCornerRadius}, kCornerRadius, kPi, 3 * kPi / 2, true);
  shape.lineTo({w - aw - kCornerRadius, 0});
  shape.addArc({w - aw, kCornerRadius}, kCornerRadius, 3 * kPi / 2, 7 * kPi / 4, true);
  shape.lineTo({w - kPointRadius, h / 2 - 1.25});
  // The tip is an arc of radius kPointRadius around (w − 5, h/2).
  shape.addArc({w - 5, h / 2}, kPointRadius, 7 * kPi / 4, kPi / 4, true);
  shape.lineTo({w - aw + kCornerRadius, h - kPointRadius});
  shape.addArc({w - aw, h - kCornerRadius}, kCornerRadius, kPi / 4, kPi / 2, true);
  shape.lineTo({kCornerRadius, h});
  shape.addArc({kCornerRadius, h - kCornerRadius}, kCornerRadius, kPi / 2, kPi, true);
  shape.close();
  context->setFillColor(arrowColor_);
  context->fillPath(shape);

  if (text_.empty()) return;
  // On a phone the text sits one point lower than the margin.
  const double top = zarn::DeviceTraits::isTabletIdiom() ? m : m + 1;
  context->setFillColor(textColor_);
  // The text box starts 3 points past the margin, and its width leaves out both margins and the
  // arrow.
  context->drawText(text_, ui::Rect(m + 3, top, w - 2 * m - aw, h - 2 * m), font_, ui::LineBreakMode::WordWrap,
                    ui::TextAlignment::Left);
}
