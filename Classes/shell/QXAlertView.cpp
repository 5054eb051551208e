/*
 * Draws the HUD alert as a translucent black rounded box with white centred text and an optional
 * picture at the top. Each setter stores its value and calls adjust(), which resizes the bounds to
 * the contents and records where the message goes in messageRect_. drawRect then reads that
 * rectangle. setActivityIndicatorView does not call adjust(), so the indicator is laid out only
 * when a later setter or adjust() runs.
 */
#include "Classes/shell/QXAlertView.h"

#include <cmath>

#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace zarn {

QXAlertView::QXAlertView() : ui::View(ui::Rect(0, 0, 100, 100)) {
  // Until adjust() runs, the message area is the 100 x 100 frame inset by 10 on each side: 80 x 80
  // at (10, 10).
  messageRect_ = bounds().insetBy(10, 10);
  setBackgroundColor(ui::Color::clearColor());
}

ui::Font QXAlertView::messageFont() { return ui::Font::boldSystemFontOfSize(15); }

void QXAlertView::setMessageText(std::optional<std::string> text) {
  text_ = std::move(text);
  adjust();
}

void QXAlertView::setImage(std::shared_ptr<ui::Image> image) {
  image_ = std::move(image);
  adjust();
}

void QXAlertView::adjust() {
  const ui::Size textSize =
      text_ ? ui::sizeWithFont(*text_, messageFont(), ui::Size{220, 200}, ui::LineBreakMode::WordWrap) : ui::Size{};
  // For example, a picture 40 points high gives a = 47, so the indicator and the text start at y =
  // 62.
  const double a = image_ ? image_->size().height + 7 : 0;
  double b = 0;
  if (activityIndicatorView_) {
    // The indicator keeps its own width, truncated to whole points, and is made square.
    const double side = std::trunc(activityIndicatorView_->frame().width());
    activityIndicatorView_->setFrame(ui::Rect(20, a + 15, side, side));
    b = side + 10;
  }
  // Example: text measuring 150 x 36, an indicator 20 wide and no picture give b = 30, bounds 220
  // x 66 and the text at (50, 15).
  setBounds(ui::Rect(0, 0, b + textSize.width + 40, a + textSize.height + 30));
  if (activityIndicatorView_) addSubview(activityIndicatorView_);
  messageRect_ = ui::Rect(b + 20, a + 15, textSize.width, textSize.height + 5);
  setNeedsLayout();
  setNeedsDisplay();
}

void QXAlertView::drawRect(const ui::Rect& rect) {
  auto* context = ui::currentContext();
  // Nothing is drawn when there is no current drawing context.
  if (!context) return;
  context->setFillColor(ui::Color::blackColor().withAlpha(0.85));
  context->fillPath(ui::BezierPath::roundedRect(rect, 10));
  context->setFillColor(ui::Color::whiteColor());
  if (text_) {
    context->drawText(*text_, messageRect_, messageFont(), ui::LineBreakMode::WordWrap, ui::TextAlignment::Center);
  }
  // The picture is centred across the drawn rect, 15 points down. That is the same y the text uses
  // when there is no picture.
  if (image_) context->drawImageAtPoint(image_, {(rect.width() - image_->size().width) / 2, 15});
}

void QXAlertView::describeProperties(std::vector<std::string>& out) const {
  ui::View::describeProperties(out);
  if (text_) out.push_back("message=" + ui::quoted(*text_) + " in " + ui::toString(messageRect_));
  if (image_)
    out.push_back("image=" + (image_->name().empty() ? ui::toString(image_->size()) : ui::quoted(image_->name())));
}

}  // namespace zarn
