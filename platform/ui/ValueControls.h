#pragma once
// Controls that hold a value a person sets: slider, segmented control, progress view, and the
// system's route button (a placeholder: which routes exist is the device's business).

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"

namespace ui {

// A slider: value between minimum and maximum. A person drags the thumb (beginTracking,
// trackTo, endTracking): while continuous (the default) every step that changes the value sends
// value-changed; otherwise one value-changed is sent when the thumb is let go. Letting go sends
// touch-up-inside. setValue sends nothing.
class Slider : public Control {
public:
  explicit Slider(Rect frame = {}) : Control(frame) {}
  static std::shared_ptr<Slider> create(Rect frame = {}) { return std::make_shared<Slider>(frame); }

  double value() const { return value_; }
  void setValue(double value, bool animated = false);
  double minimumValue() const { return minimum_; }
  void setMinimumValue(double value);
  double maximumValue() const { return maximum_; }
  void setMaximumValue(double value);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }
  bool isTracking() const { return tracking_; }

  // A person's drag of the thumb: down on the thumb (answers whether a finger reaches it), moved
  // to the values given, let go.
  bool beginTracking();
  void trackTo(double value);
  void endTracking();
  // The whole drag.
  bool slideTo(double value);

  void describeProperties(std::vector<std::string>& out) const override;

private:
  double value_ = 0, minimum_ = 0, maximum_ = 1;
  bool continuous_ = true;
  bool tracking_ = false;
  bool changedWhileTracking_ = false;
};

enum class SegmentedControlStyle { Plain, Bordered, Bar, Bezeled };

// Segments with titles; a tap on a segment selects it and sends value-changed (when it changes,
// or always when momentary). No selection is -1.
class SegmentedControl : public Control {
public:
  static constexpr int kNoSegment = -1;
  explicit SegmentedControl(std::vector<std::string> items = {});
  static std::shared_ptr<SegmentedControl> create(std::vector<std::string> items = {}) {
    return std::make_shared<SegmentedControl>(std::move(items));
  }

  int numberOfSegments() const { return static_cast<int>(titles_.size()); }
  std::string titleForSegmentAtIndex(int index) const;
  void setTitleForSegmentAtIndex(std::string title, int index);
  void insertSegmentWithTitle(std::string title, int index, bool animated = false);
  void removeSegmentAtIndex(int index, bool animated = false);
  bool isEnabledForSegmentAtIndex(int index) const;
  void setEnabledForSegmentAtIndex(bool enabled, int index);
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int index);  // sends nothing
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool momentary) { momentary_ = momentary; }
  SegmentedControlStyle segmentedControlStyle() const { return style_; }
  void setSegmentedControlStyle(SegmentedControlStyle style) { style_ = style; }
  std::optional<Color> tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> color) { tint_ = color; }

  // A person's tap on a segment (segments share the width equally).
  bool tapSegmentAtIndex(int index);
  void handleTap(Point point) override;
  void describeProperties(std::vector<std::string>& out) const override;

private:
  std::vector<std::string> titles_;
  std::vector<bool> enabled_;
  int selected_ = kNoSegment;
  bool momentary_ = false;
  SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
  std::optional<Color> tint_;
};

enum class ProgressViewStyle { Default, Bar };

// A progress bar: progress 0...1 (clamped).
class ProgressView : public View {
public:
  explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
  static std::shared_ptr<ProgressView> create(ProgressViewStyle style = ProgressViewStyle::Default) {
    return std::make_shared<ProgressView>(style);
  }
  double progress() const { return progress_; }
  void setProgress(double progress, bool animated = false);
  ProgressViewStyle progressViewStyle() const { return style_; }
  void describeProperties(std::vector<std::string>& out) const override;

private:
  ProgressViewStyle style_;
  double progress_ = 0;
};

// The system's volume view as screens use it: a route button shown or not, a volume slider shown
// or not. The route button is a real button (screens look for it among the subviews); whether a
// wireless route exists is set by the device shell or a test (setRouteAvailable), which shows the
// button fully (alpha 1) or hides it.
class VolumeView : public View {
public:
  explicit VolumeView(Rect frame = {});
  static std::shared_ptr<VolumeView> create(Rect frame = {}) {
    auto view = std::make_shared<VolumeView>(frame);
    view->updateRouteButton();
    return view;
  }
  bool showsRouteButton() const { return showsRouteButton_; }
  void setShowsRouteButton(bool shows);
  bool showsVolumeSlider() const { return showsVolumeSlider_; }
  void setShowsVolumeSlider(bool shows) { showsVolumeSlider_ = shows; }
  std::shared_ptr<Button> routeButton() const { return routeButton_; }
  // Process-wide: whether a wireless route exists now (every volume view follows).
  static void setRouteAvailable(bool available);
  static bool isRouteAvailable();
  // Tapping the route button lists the routes: here it is only counted.
  int routePickerShown() const { return routePickerShown_; }
  void layoutSubviews() override;

private:
  void updateRouteButton();
  std::shared_ptr<Button> routeButton_;
  bool showsRouteButton_ = true;
  bool showsVolumeSlider_ = true;
  int routePickerShown_ = 0;
};

}  // namespace ui
