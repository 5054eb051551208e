#pragma once
// The count drawn beside a tablet menu row: a 20 point high box, red when highlighted, dark grey
// otherwise, with the number in white; nothing is drawn for a count below 1.
// Width: the number measured in the system font of 14 points (within 50 x 30) plus 4 when that is
// wider than 22 points, otherwise 26.

#include <memory>

#include "platform/ui/View.h"

class ZarnMenuBadge : public ui::View {
public:
  static constexpr double kHeight = 20;
  static constexpr double kMinimumWidth = 26;

  explicit ZarnMenuBadge(ui::Rect frame = {});
  // A badge with frame (0, 0, 26, 20) and the given values.
  static std::shared_ptr<ZarnMenuBadge> badgeWithNumber(int number, bool highlighted);

  int badgeNumber() const { return badgeNumber_; }
  // Stores the number and sizes the badge by the width rule around its centre.
  void setBadgeNumber(int number);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The width rule for `number`.
  static double widthForNumber(int number);

  void drawRect(const ui::Rect& rect) override;

private:
  int badgeNumber_ = 0;
  bool highlighted_ = false;
};
