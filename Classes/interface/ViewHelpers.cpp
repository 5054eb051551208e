/*
 * Pads a label's text with line feeds so that a label which centres its text vertically shows it
 * from its top or bottom line, and makes a view's image. stringSize bounds the text by the frame
 * width and by numberOfLines one-line heights. emptyLines turns the height that is left over into
 * whole lines, and alignTop and alignBottom add that many line feeds.
 */
#include "Classes/interface/ViewHelpers.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

namespace zarn {

namespace {

// The height of the whole text laid out on one line: the width is unbounded and the mode clips, so
// wrapping never adds lines.
ui::Float oneLineHeight(const ui::Label& label) {
  constexpr ui::Float kUnbounded = std::numeric_limits<ui::Float>::max();
  return ui::sizeWithFont(label.text(), label.font(), kUnbounded, ui::LineBreakMode::Clip).height;
}

// Whole lines of the label that its text leaves empty (0 for an empty text).
int emptyLines(const ui::Label& label) {
  const ui::Float lineHeight = oneLineHeight(label);
  // A height of zero means no empty lines, and it keeps the division below from dividing by zero.
  if (lineHeight <= 0) return 0;
  const ui::Float free = lineHeight * label.numberOfLines() - stringSize(label).height;
  // Example: L 20, 4 lines and S 40 leave 40 free, which is 2 lines. A text taller than the box
  // gives zero or a negative count, which both callers skip.
  return static_cast<int>(std::trunc(free / lineHeight));
}

}  // namespace

ui::Size stringSize(const ui::Label& label) {
  const ui::Size constraint{label.frame().width(), oneLineHeight(label) * label.numberOfLines()};
  return ui::sizeWithFont(label.text(), label.font(), constraint, label.lineBreakMode());
}

void alignTop(ui::Label& label) {
  const int n = emptyLines(label);
  std::string text = label.text();
  if (n > 0) text.append(static_cast<std::size_t>(n), '\n');
  label.setText(text + " ");
}

void alignBottom(ui::Label& label) {
  const int n = emptyLines(label);
  if (n > 0) label.setText(std::string(static_cast<std::size_t>(n), '\n') + label.text());
}

std::shared_ptr<ui::Image> renderToImage(const ui::View& view) {
  return ui::Image::imageWithSize(view.frame().size, ui::Screen::mainScreen()->scale());
}

std::shared_ptr<ui::Image> getAsImage(const ui::View&) { return nullptr; }

}  // namespace zarn
