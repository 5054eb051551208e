#pragma once
// Small controls: activity indicator, switch, page control.

#include <optional>

#include "platform/ui/Control.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner: 37 x 37 points in the large style, 20 x 20 otherwise. Hidden while stopped when
// hidesWhenStopped (the default).
class ActivityIndicatorView : public View {
public:
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorStyle style = ActivityIndicatorStyle::White) {
    return std::make_shared<ActivityIndicatorView>(style);
  }
  static Size sizeForStyle(ActivityIndicatorStyle style);

  ActivityIndicatorStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(ActivityIndicatorStyle style);
  std::optional<Color> color() const { return color_; }
  void setColor(std::optional<Color> color) { color_ = color; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  Size sizeThatFits(Size) const override { return sizeForStyle(style_); }
  void describeProperties(std::vector<std::string>& out) const override;

private:
  ActivityIndicatorStyle style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

// An on/off switch, 79 x 27 points. A tap flips it and sends value-changed; setOn does not send.
class Switch : public Control {
public:
  explicit Switch(Rect frame = {});
  static std::shared_ptr<Switch> create(Rect frame = {}) { return std::make_shared<Switch>(frame); }

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false) { on_ = on; }
  std::optional<Color> onTintColor() const { return onTintColor_; }
  void setOnTintColor(std::optional<Color> color) { onTintColor_ = color; }
  void handleTap(Point point) override;

  Size sizeThatFits(Size) const override { return {79, 27}; }
  void describeProperties(std::vector<std::string>& out) const override;

private:
  bool on_ = false;
  std::optional<Color> onTintColor_;
};

// Page dots. A tap on the left or right half moves one page back or forward and sends value-changed.
class PageControl : public Control {
public:
  explicit PageControl(Rect frame = {}) : Control(frame) {}
  static std::shared_ptr<PageControl> create(Rect frame = {}) { return std::make_shared<PageControl>(frame); }

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
  // Dots are 16 points apart, the control 36 points high.
  static Size sizeForNumberOfPages(int pages) { return {16.0 * std::max(pages, 0), 36}; }
  // True when a person sees it (not hidden, and not a single page when hidesForSinglePage).
  bool showsDots() const;

  // A person's tap on the right or left half.
  bool tapForward();
  bool tapBackward();
  void handleTap(Point point) override;

  Size sizeThatFits(Size) const override { return sizeForNumberOfPages(pages_); }
  void describeProperties(std::vector<std::string>& out) const override;

private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
};

}  // namespace ui
