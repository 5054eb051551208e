#pragma once
// A black scroll view that lays out concert-feed events, one row each: the date, the performers,
// the venue and the city, a ticket button for an event still to come, and a small map of the
// place; a thin separator between rows. Nothing creates it yet.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ScrollView.h"

class SongkickEventsView : public ui::ScrollView {
public:
  static constexpr double kMapSize = 80;
  static constexpr double kMapSpan = 0.005;

  explicit SongkickEventsView(ui::Rect frame = {});
  static std::shared_ptr<SongkickEventsView> create(ui::Rect frame = {}) {
    return std::make_shared<SongkickEventsView>(frame);
  }

  // An array of feed events.
  const ns::Value& events() const { return events_; }
  void setEvents(ns::Value events) { events_ = std::move(events); }
  double y() const { return y_; }

  // Lays the rows out once.
  void layoutSubviews() override;
  // The event name up to the first " at " (the whole name without one).
  static std::string performersFromDisplayName(const std::string& displayName);

private:
  void addEventFromFeed(const ns::Value& event, std::size_t index, bool last);

  ns::Value events_ = ns::Value::array();
  double y_ = 0;
};
