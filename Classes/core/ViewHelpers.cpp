/*
 * Measures a label's text and pads it with line feeds so that a label which centres its text
 * vertically shows it from the top or the bottom. It also reads frame edges, sets single frame
 * fields, maps a frame to screen coordinates and makes images of a view's size. The padding works
 * through emptyLines, which compares the label's full line capacity with the text height from
 * stringSize. Both use oneLineHeight as the unit. frameInScreen walks the superview chain, adding
 * each origin and subtracting each scroll offset. Neither image function draws any of the view's
 * content.
 */
#include "Classes/core/ViewHelpers.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

namespace zarn {

namespace {

// The height of the whole text laid out on one line, with no width limit and clipped; stringSize
// and emptyLines use it as the height of a single line.
ui::Float oneLineHeight(const ui::Label& label) {
  constexpr ui::Float kUnbounded = std::numeric_limits<ui::Float>::max();
  return ui::sizeWithFont(label.text(), label.font(), kUnbounded, ui::LineBreakMode::Clip).height;
}

// Whole lines of the label that its text leaves empty (0 for an empty text).
int emptyLines(const ui::Label& label) {
  const ui::Float lineHeight = oneLineHeight(label);
  // Guards the division below, which a zero line height would turn into a division by zero.
  if (lineHeight <= 0) return 0;
  // Capacity minus used height: with a line height of 20, 3 lines and a measured text height of
  // 20, free is 40.
  const ui::Float free = lineHeight * label.numberOfLines() - stringSize(label).height;
  // trunc drops partial lines, so 40 / 20 gives 2 and 30 / 20 gives 1; a negative free value gives
  // zero or less, which both callers ignore.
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
  // Line feeds after the text push it to the top; the space follows them whether or not any were
  // added.
  if (n > 0) text.append(static_cast<std::size_t>(n), '\n');
  label.setText(text + " ");
}

void alignBottom(ui::Label& label) {
  const int n = emptyLines(label);
  // Leading line feeds push the text down; with no empty line the text is left untouched.
  if (n > 0) label.setText(std::string(static_cast<std::size_t>(n), '\n') + label.text());
}

ui::Float bottom(const ui::View& view) { return view.frame().y() + view.frame().height(); }

ui::Float right(const ui::View& view) { return view.frame().x() + view.frame().width(); }

// Each change setter copies the frame, alters one field and writes the whole frame back, so the
// other fields keep their values.
void changeWidth(ui::View& view, ui::Float width) {
  auto frame = view.frame();
  frame.size.width = width;
  view.setFrame(frame);
}

void changeHeight(ui::View& view, ui::Float height) {
  auto frame = view.frame();
  frame.size.height = height;
  view.setFrame(frame);
}

void changeX(ui::View& view, ui::Float x) {
  auto frame = view.frame();
  frame.origin.x = x;
  view.setFrame(frame);
}

void changeY(ui::View& view, ui::Float y) {
  auto frame = view.frame();
  frame.origin.y = y;
  view.setFrame(frame);
}

ui::Rect frameInScreen(const ui::View& view) {
  ui::Rect frame = view.frame();
  // Stops at the first window or at a view with no superview; the window's own origin is never
  // added.
  for (ui::View* superview = view.superviewPointer(); superview && !superview->asWindow();
       superview = superview->superviewPointer()) {
    frame.origin.x += superview->frame().x();
    frame.origin.y += superview->frame().y();
    // A view at y 10 inside a scroll view at y 50 that is scrolled by 30 ends at 10 + 50 - 30 =
    // 30.
    if (const auto* scrollView = dynamic_cast<const ui::ScrollView*>(superview)) {
      frame.origin.x -= scrollView->contentOffset().x;
      frame.origin.y -= scrollView->contentOffset().y;
    }
  }
  return frame;
}

// Only the frame size and the screen scale are used; nothing of the view is drawn into the image.
std::shared_ptr<ui::Image> renderToImage(const ui::View& view) {
  return ui::Image::imageWithSize(view.frame().size, ui::Screen::mainScreen()->scale());
}

std::shared_ptr<ui::Image> getAsImage(const ui::View&) { return nullptr; }

}  // namespace zarn
