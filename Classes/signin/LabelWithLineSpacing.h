#pragma once
// A label that draws its lines with an adjustable distance between them: each line of the text,
// broken at the drawing rectangle's width, is drawn from the top left, and the next starts the
// line's height plus `lineSpacing` lower (the sign-in titles use -10: lines 10 points closer).
// The label's text stays whole; the drawing records one text per line. It does not clip, so
// lines may be drawn outside its frame.

#include <memory>

#include "platform/ui/Label.h"

class LabelWithLineSpacing : public ui::Label {
public:
  explicit LabelWithLineSpacing(ui::Rect frame = {});
  static std::shared_ptr<LabelWithLineSpacing> create(ui::Rect frame = {}) {
    return std::make_shared<LabelWithLineSpacing>(frame);
  }

  ui::Float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(ui::Float spacing);

  void drawTextInRect(const ui::Rect& rect) override;

private:
  ui::Float lineSpacing_ = 0;
};
