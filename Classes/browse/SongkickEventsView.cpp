/*
 * Builds the concert-feed rows by hand. layoutSubviews removes the old children, walks the events
 * array and calls addEventFromFeed for each event. Each row is stacked at the running offset y_,
 * and the row advances it; the final y_ becomes the scroll content height. Because layoutSubviews
 * returns at once when y_ is non-zero, the rows are built on the first layout pass only. Feed
 * fields are read through path, textAt and numberAt, which give an empty string or 0 when a level
 * is missing or has the wrong type.
 */
#include "Classes/browse/SongkickEventsView.h"

#include <algorithm>

#include "Classes/interface/ColorHelpers.h"
#include "Classes/model/TimeHelpers.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/TextMetrics.h"

namespace {

// Looks up event[outer][inner]. Returns null when the event or the outer member is not an object,
// or when either member is absent.
const ns::Value* path(const ns::Value& event, std::string_view outer, std::string_view inner) {
  const ns::Value* first = event.is_object() ? ns::member(event, outer) : nullptr;
  return first && first->is_object() ? ns::member(*first, inner) : nullptr;
}

std::string textAt(const ns::Value& event, std::string_view outer, std::string_view inner) {
  const ns::Value* value = path(event, outer, inner);
  return value ? ns::textValue(*value).value_or("") : "";
}

double numberAt(const ns::Value& event, std::string_view outer, std::string_view inner) {
  const ns::Value* value = path(event, outer, inner);
  // A missing or non-numeric coordinate reads as 0.
  return value && value->is_number() ? value->get<double>() : 0;
}

// A label sized to its text within `width`, placed at `y` of its row.
std::shared_ptr<ui::Label> rowLabel(const std::string& text, const ui::Font& font, const ui::Color& color, double y,
                                    double width, int lines) {
  auto label = ui::Label::create();
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setNumberOfLines(lines);
  label->setText(text);
  // The label is measured against a 1000-point-high box, so only the width and the line limit
  // bound the text. The frame width is then capped at width.
  const ui::Size size = label->sizeThatFits(ui::Size(width, 1000));
  label->setFrame({0, y, std::min(size.width, width), size.height});
  return label;
}

}  // namespace

SongkickEventsView::SongkickEventsView(ui::Rect frame) : ui::ScrollView(frame) {
  setShowsHorizontalScrollIndicator(false);
  setBackgroundColor(ui::Color::blackColor());
}

std::string SongkickEventsView::performersFromDisplayName(const std::string& displayName) {
  const auto at = displayName.find(" at ");
  return at == std::string::npos ? displayName : displayName.substr(0, at);
}

void SongkickEventsView::layoutSubviews() {
  ui::ScrollView::layoutSubviews();
  // Only non-image children are removed before the rows are rebuilt.
  if (y_ != 0) return;
  const auto children = subviews();
  for (const auto& child : children) {
    if (!std::dynamic_pointer_cast<ui::ImageView>(child)) child->removeFromSuperview();
  }
  // Rows start 5 points down, and 45 points of slack follow the last row.
  y_ = 5;
  if (events_.is_array()) {
    for (std::size_t i = 0; i < events_.size(); ++i) addEventFromFeed(events_[i], i, i + 1 == events_.size());
  }
  y_ += 45;
  setContentSize({frame().width(), y_});
}

void SongkickEventsView::addEventFromFeed(const ns::Value& event, std::size_t index, bool last) {
  // Rows are inset 10 points on each side.
  const double width = frame().width() - 20;
  auto row = ui::View::create({10, y_, width, 0});
  std::optional<ns::WallTime> date;
  // A start datetime that is present and not null is parsed as UTC; otherwise the date-only
  // start.date string is parsed. If either parse gives no date, the date label is empty and there
  // is no ticket button.
  if (const ns::Value* datetime = path(event, "start", "datetime"); datetime && !datetime->is_null()) {
    date = zarn::getDateFromUTCString(ns::textValue(*datetime).value_or(""));
  } else {
    date = zarn::getDateFromString(textAt(event, "start", "date"));
  }
  const std::string dateText =
      date ? ns::uppercased(
                 ns::DateFormatter::withStyles(ns::DateStyle::Full, ns::DateStyle::None).stringFromDate(*date))
           : std::string();
  auto dateLabel = rowLabel(dateText, ui::Font::boldSystemFontOfSize(14), ui::Color::whiteColor(), 0, width, 1);
  row->addSubview(dateLabel);
  // y is the offset inside the row, and each label is placed under the previous one by its
  // measured height.
  double y = dateLabel->frame().height();
  const std::string displayName = ns::stringForKey(event, "displayName").value_or("");
  auto performers = rowLabel(performersFromDisplayName(displayName), ui::Font::boldSystemFontOfSize(12),
                             zarn::colorFromHex("#ff320e"), y, width, 2);
  row->addSubview(performers);
  y += performers->frame().height();
  for (const auto& text : {textAt(event, "venue", "displayName"), textAt(event, "location", "city")}) {
    auto label = rowLabel(text, ui::Font::systemFontOfSize(12), ui::Color::whiteColor(), y, width, 1);
    row->addSubview(label);
    y += label->frame().height();
  }
  // Only events dated after now get the button. It sits 5 points left of the map, and its tag
  // carries the event's index in the feed.
  if (date && *date > ns::Clock::current().now()) {
    const auto image = ui::Image::imageNamed("btn_buy_tickets.png");
    const ui::Size size = ui::sizeForControl(image);
    auto tickets = ui::Button::create({width - kMapSize - size.width - 5, 0, size.width, size.height});
    tickets->setImage(image);
    tickets->setTag(static_cast<int>(index));
    // A picture only: the label is what a finger (and a screen reader) finds it by.
    tickets->setAccessibilityLabel(ns::localizedString("tour_event_button_buy"));
    row->addSubview(tickets);
  }
  // The map cannot scroll or zoom, and it starts 5 points above the row top. So a row is at least
  // kMapSize - 5 = 75 points high, even when its labels are shorter.
  auto map = ui::MapView::create({width - kMapSize, -5, kMapSize, kMapSize});
  map->setScrollEnabled(false);
  map->setZoomEnabled(false);
  map->setRegion({{numberAt(event, "location", "lat"), numberAt(event, "location", "lng")}, kMapSpan, kMapSpan});
  row->addSubview(map);
  const double rowHeight = std::max(y, kMapSize - 5);
  row->setFrame({10, y_, width, rowHeight});
  addSubview(row);
  y_ += rowHeight;
  // Between rows, the separator sits 15 points below the row, and y_ advances 31 points: 15 above
  // it, its 1-point line and 15 below.
  if (!last) {
    auto separator = ui::View::create({10, y_ + 15, width, 1});
    separator->setBackgroundColor(ui::Color::darkGrayColor());
    addSubview(separator);
    y_ += 31;
  }
}
