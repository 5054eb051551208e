#pragma once
// The HUD alert box: a dark rounded box with a short message, optionally a picture above and a
// turning activity indicator beside the text. adjust() sizes it to its contents:
//   T = the text in the bold system font 15 within 220 x 200 (0 x 0 without text)
//   a = picture height + 7 (0 without a picture); b = indicator width + 10 (0 without one)
//   bounds (0, 0, b + T.w + 40, a + T.h + 30); indicator at (20, a + 15); text at (b + 20, a + 15).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace zarn {

class QXAlertView : public ui::View {
public:
  QXAlertView();

  ui::Rect messageRect() const { return messageRect_; }
  const std::optional<std::string>& text() const { return text_; }
  std::shared_ptr<ui::Image> image() const { return image_; }

  void setMessageText(std::optional<std::string> text);
  void setImage(std::shared_ptr<ui::Image> image);
  void adjust();

  std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView() const { return activityIndicatorView_; }
  void setActivityIndicatorView(std::shared_ptr<ui::ActivityIndicatorView> view) {
    activityIndicatorView_ = std::move(view);
  }

  void drawRect(const ui::Rect& rect) override;
  // The message with the rectangle it is drawn in, and the picture (its name, else its size).
  void describeProperties(std::vector<std::string>& out) const override;
  static ui::Font messageFont();

private:
  ui::Rect messageRect_;
  std::optional<std::string> text_;
  std::shared_ptr<ui::Image> image_;
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
};

}  // namespace zarn
