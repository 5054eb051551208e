/*
 * Styles a white rounded field and routes the text, placeholder and editing rectangles through one
 * side inset. drawRect then paints the displayed string itself inside that inset.
 */
#include "Classes/signin/FieldWithSpacing.h"

#include <cmath>

#include "Classes/signin/SignInStyle.h"
#include "platform/ui/Drawing.h"

namespace {

ui::Rect insetSides(const ui::Rect& bounds) {
  // The width is clamped at zero. Example: bounds 30 wide give x + 20 and width 0, because 30 - 40
  // would be negative.
  return ui::Rect(bounds.x() + FieldWithSpacing::kSideInset, bounds.y(),
                  std::max<ui::Float>(0, bounds.width() - 2 * FieldWithSpacing::kSideInset), bounds.height());
}

}  // namespace

FieldWithSpacing::FieldWithSpacing(ui::Rect frame) : ui::TextField(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  layer().cornerRadius = 6;
  layer().borderWidth = 1;
  layer().borderColor = zarn::signin::borderGrey();
  setFont(zarn::signin::fieldFont());
  setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
}

ui::Rect FieldWithSpacing::textRectForBounds(const ui::Rect& bounds) const { return insetSides(bounds); }
ui::Rect FieldWithSpacing::placeholderRectForBounds(const ui::Rect& bounds) const { return insetSides(bounds); }
ui::Rect FieldWithSpacing::editingRectForBounds(const ui::Rect& bounds) const { return insetSides(bounds); }

void FieldWithSpacing::drawRect(const ui::Rect&) {
  auto* context = ui::currentContext();
  if (!context) return;
  const std::string shown = displayedText();
  // Nothing is drawn when the displayed string is empty.
  if (shown.empty()) return;
  // An empty field draws in the placeholder rectangle, an edited one in the editing rectangle, and
  // otherwise in the text rectangle; all three are the same here.
  const ui::Rect area = text().empty() ? placeholderRectForBounds(bounds())
                                       : (isEditing() ? editingRectForBounds(bounds()) : textRectForBounds(bounds()));
  // Saving and restoring the state keeps the fill colour from carrying into later drawing in the
  // same context.
  context->saveState();
  context->setFillColor(text().empty() ? ui::Color::white(0.7) : textColor());
  // One line high and centred vertically. Example: an area 44 high with a line height of 21.5 uses
  // 22, which puts the text 11 points down.
  const ui::Float height = std::ceil(font().lineHeight());
  context->drawText(shown, ui::Rect(area.x(), area.y() + (area.height() - height) / 2, area.width(), height), font(),
                    ui::LineBreakMode::Clip, textAlignment());
  context->restoreState();
}
