#pragma once
// Pickers: a spinning-wheel picker of rows in components (from a data source and delegate), and
// the date picker. A person's spin is a method call (spinToRow, spinTo...): it selects, then tells
// the delegate (didSelectRow) or sends value-changed (the date picker), as the platform does;
// selecting by program tells nobody.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/TimeTypes.h"
#include "platform/ui/Control.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
  virtual int pickerViewNumberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> pickerViewTitleForRow(PickerView& picker, int row, int component) {
    return std::nullopt;
  }
  virtual void pickerViewDidSelectRow(PickerView& picker, int row, int component) {}
};

class PickerView : public View {
public:
  explicit PickerView(Rect frame = {});
  static std::shared_ptr<PickerView> create(Rect frame = {}) { return std::make_shared<PickerView>(frame); }

  std::weak_ptr<PickerViewDataSource> dataSource() const { return dataSource_; }
  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  std::weak_ptr<PickerViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

  int numberOfComponents();
  int numberOfRowsInComponent(int component);
  // The row shown at the indicator (-1 for a component without rows or out of range).
  int selectedRowInComponent(int component);
  void selectRow(int row, int component, bool animated = false);
  void reloadAllComponents();
  void reloadComponent(int component);
  // The title the delegate gives, for what a person reads.
  std::optional<std::string> titleForRow(int row, int component);

  // A person's spin of a component to a row (clamped to its rows): answers whether a finger
  // reaches the picker.
  bool spinToRow(int row, int component);

  void describeProperties(std::vector<std::string>& out) const override;

private:
  void clampSelection();
  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<int> selected_;
  bool showsSelectionIndicator_ = false;
};

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// The date picker: a date (wall time), shown and chosen in the picker's time zone (the user's by
// default) and mode; minimum and maximum dates bound what a person may choose; the minute wheel
// steps by minuteInterval. In Date mode a spin changes the day and keeps the time of day; in Time
// mode it changes the time and keeps the day.
class DatePicker : public Control {
public:
  explicit DatePicker(Rect frame = {});
  static std::shared_ptr<DatePicker> create(Rect frame = {}) { return std::make_shared<DatePicker>(frame); }

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }
  ns::WallTime date() const { return date_; }
  void setDate(ns::WallTime date, bool animated = false);  // sends nothing
  std::optional<ns::WallTime> minimumDate() const { return minimum_; }
  void setMinimumDate(std::optional<ns::WallTime> date);
  std::optional<ns::WallTime> maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<ns::WallTime> date);
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes) { minuteInterval_ = std::max(1, minutes); }
  // A zone name ("Europe/Paris"); empty: the user's zone.
  const std::string& timeZone() const { return timeZone_; }
  void setTimeZone(std::string zone) { timeZone_ = std::move(zone); }
  ns::TimeInterval countDownDuration() const { return countDown_; }
  void setCountDownDuration(ns::TimeInterval seconds) { countDown_ = seconds; }

  // The wheels as a person reads them in the picker's zone.
  struct Wheels {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  };
  Wheels shownWheels() const;

  // A person's spin: Date mode takes year, month and day; Time mode hour and minute (the minute
  // rounded down to the interval); DateAndTime all five. The date is kept within the bounds and
  // value-changed is sent when it changed. Answers whether a finger reaches the picker.
  bool spinTo(const Wheels& wheels);

  void describeProperties(std::vector<std::string>& out) const override;

private:
  ns::WallTime clamped(ns::WallTime date) const;
  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  ns::WallTime date_;
  std::optional<ns::WallTime> minimum_, maximum_;
  int minuteInterval_ = 1;
  std::string timeZone_;
  ns::TimeInterval countDown_ = 0;
};

}  // namespace ui
