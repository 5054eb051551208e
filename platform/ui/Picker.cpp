/*
 * Implements a wheel picker and a date picker that both act on a person's spins, given as method
 * calls. PickerView keeps one selected row per component in selected_. It resizes and clamps that
 * list against the weakly held data source before each read or write, so a source that has gone
 * reads as no components. DatePicker stores date_ as an absolute wall time. shownWheels adds the
 * zone's offset to get local fields. spinTo rebuilds a local time from the wheels, subtracts the
 * offset, clamps to the bounds and sends value-changed.
 */
#include "platform/ui/Picker.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Locale.h"
#include "platform/ui/Touch.h"

namespace ui {

// Picker view -------------------------------------------------------------------------------------

PickerView::PickerView(Rect frame) : View(frame.isEmpty() ? Rect(frame.origin, Size{320, 216}) : frame) {}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadAllComponents();
}

int PickerView::numberOfComponents() {
  auto source = dataSource_.lock();
  // A negative count from the source is treated as zero.
  return source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
}

int PickerView::numberOfRowsInComponent(int component) {
  auto source = dataSource_.lock();
  if (!source || component < 0 || component >= numberOfComponents()) return 0;
  return std::max(0, source->pickerViewNumberOfRowsInComponent(*this, component));
}

void PickerView::clampSelection() {
  const int components = numberOfComponents();
  // Existing selections are kept, new components start at row 0, and extra entries are dropped
  // when the count shrinks.
  selected_.resize(static_cast<std::size_t>(components), 0);
  for (int c = 0; c < components; ++c) {
    auto& row = selected_[static_cast<std::size_t>(c)];
    // With no rows the upper bound is max(0, -1) = 0, so the stored row becomes 0. With 5 rows a
    // stored 9 becomes 4.
    row = std::clamp(row, 0, std::max(0, numberOfRowsInComponent(c) - 1));
  }
}

void PickerView::reloadAllComponents() { clampSelection(); }
// The index is ignored: every component is re-clamped.
void PickerView::reloadComponent(int) { clampSelection(); }

int PickerView::selectedRowInComponent(int component) {
  clampSelection();
  // A component without rows stores 0 but reports -1.
  if (component < 0 || component >= static_cast<int>(selected_.size()) || numberOfRowsInComponent(component) == 0)
    return -1;
  return selected_[static_cast<std::size_t>(component)];
}

void PickerView::selectRow(int row, int component, bool) {
  clampSelection();
  if (component < 0 || component >= static_cast<int>(selected_.size())) return;
  // Out-of-range rows are pinned: -3 becomes 0, and 9 with 5 rows becomes 4. The delegate is not
  // told.
  selected_[static_cast<std::size_t>(component)] =
      std::clamp(row, 0, std::max(0, numberOfRowsInComponent(component) - 1));
}

std::optional<std::string> PickerView::titleForRow(int row, int component) {
  auto d = delegate_.lock();
  return d ? d->pickerViewTitleForRow(*this, row, component) : std::nullopt;
}

bool PickerView::spinToRow(int row, int component) {
  // Nothing changes when the component is empty or a touch at the centre would not reach this
  // view.
  if (numberOfRowsInComponent(component) == 0 || !touchAtPointReaches(*this, {bounds().midX(), bounds().midY()}))
    return false;
  // Holds a strong reference so the picker outlives a delegate callback that drops its last owner.
  auto keep = weak_from_this().lock();
  selectRow(row, component);
  // The delegate receives the clamped row, not the one requested.
  if (auto d = delegate_.lock()) d->pickerViewDidSelectRow(*this, selectedRowInComponent(component), component);
  return true;
}

void PickerView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  std::string rows;
  // Rows are joined by commas, e.g. "rows=2,0,5".
  for (std::size_t i = 0; i < selected_.size(); ++i) rows += (i ? "," : "") + std::to_string(selected_[i]);
  out.push_back("rows=" + rows);
}

// Date picker -------------------------------------------------------------------------------------

namespace {

using namespace std::chrono;

std::int64_t offsetIn(const std::string& zone, ns::WallTime at) { return ns::TimeZone::secondsFromGMT(at, zone); }

}  // namespace

DatePicker::DatePicker(Rect frame)
    : Control(frame.isEmpty() ? Rect(frame.origin, Size{320, 216}) : frame),
      date_(time_point_cast<ns::WallTime::duration>(ns::Clock::current().now())) {}

void DatePicker::setDate(ns::WallTime date, bool) { date_ = clamped(date); }

void DatePicker::setMinimumDate(std::optional<ns::WallTime> date) {
  minimum_ = date;
  // A bound set after the date moves the date inside it at once, without sending anything.
  date_ = clamped(date_);
}

void DatePicker::setMaximumDate(std::optional<ns::WallTime> date) {
  maximum_ = date;
  date_ = clamped(date_);
}

ns::WallTime DatePicker::clamped(ns::WallTime date) const {
  if (minimum_ && date < *minimum_) return *minimum_;
  if (maximum_ && date > *maximum_) return *maximum_;
  return date;
}

DatePicker::Wheels DatePicker::shownWheels() const {
  // With an offset of 3600 seconds, 23:30 UTC reads as 00:30 on the next local day. The date's
  // sub-second part is dropped here.
  const auto local = sys_seconds(floor<seconds>(date_.time_since_epoch())) + seconds(offsetIn(timeZone_, date_));
  const auto day = floor<days>(local);
  const year_month_day ymd(day);
  // The time of day is what remains after flooring to whole days.
  const hh_mm_ss time(local - day);
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(time.hours().count()),
          int(time.minutes().count())};
}

bool DatePicker::spinTo(const Wheels& wheels) {
  if (!isEnabled() || !touchAtPointReaches(*this, {bounds().midX(), bounds().midY()})) return false;
  Wheels now = shownWheels();
  if (mode_ == DatePickerMode::Date || mode_ == DatePickerMode::DateAndTime) {
    now.year = wheels.year;
    now.month = wheels.month;
    now.day = wheels.day;
  }
  if (mode_ == DatePickerMode::Time || mode_ == DatePickerMode::DateAndTime) {
    now.hour = wheels.hour;
    // Rounded down to the interval: with interval 15, minute 37 becomes 37 - 7 = 30.
    now.minute = wheels.minute - wheels.minute % minuteInterval_;
  }
  if (mode_ == DatePickerMode::CountDownTimer) {
    // The duration is set and sent every time, leaving date_ untouched. Hour 1 and minute 37 at
    // interval 15 give 3600 + 30*60 = 5400 seconds.
    countDown_ = wheels.hour * 3600.0 + (wheels.minute - wheels.minute % minuteInterval_) * 60.0;
    sendActionsForControlEvents(ControlEventValueChanged);
    return true;
  }
  // A day past the month's end rolls back to its last day, as the wheels do.
  year_month_day ymd{year(now.year), month(unsigned(now.month)), day(unsigned(now.day))};
  // For example, a 31st in a 30-day month becomes that month's 30th.
  if (!ymd.ok()) ymd = year_month_day_last(ymd.year(), month_day_last(ymd.month()));
  // The seconds past the minute of the current date carry into the new one.
  const auto seconds_in_day = floor<seconds>(date_.time_since_epoch()) % 60s;
  const sys_seconds local = sys_days(ymd) + hours(now.hour) + minutes(now.minute) + seconds_in_day;
  // The offset is looked up at the local time read as an instant, then subtracted to reach UTC.
  const sys_seconds utc = local - seconds(offsetIn(timeZone_, ns::WallTime(local.time_since_epoch())));
  const ns::WallTime before = date_;
  date_ = clamped(ns::WallTime(duration_cast<ns::WallTime::duration>(utc.time_since_epoch())));
  // Nothing is sent when the spin, after clamping, lands on the same date.
  if (date_ != before) sendActionsForControlEvents(ControlEventValueChanged);
  return true;
}

void DatePicker::describeProperties(std::vector<std::string>& out) const {
  Control::describeProperties(out);
  const Wheels w = shownWheels();
  char text[40];
  std::snprintf(text, sizeof text, "date=%04d-%02d-%02d %02d:%02d", w.year, w.month, w.day, w.hour, w.minute);
  out.emplace_back(text);
}

}  // namespace ui
