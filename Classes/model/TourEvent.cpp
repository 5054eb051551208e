/*
 * Builds a tour event from a service record and formats its start date for display.
 * initFromDictionary runs the base class reading first and then copies each member into its own
 * field, reading coordinates in single precision and a nested artist when present. startDate,
 * eventURL, provider and the tablet date line read the record through properties() instead of the
 * fields.
 */
#include "Classes/model/TourEvent.h"

#include "Classes/model/Artist.h"
#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/TimeHelpers.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCase.h"

using zarn::DeviceTraits;
using zarn::getDateFromUTCString;
using zarn::getFormattedDate;
using zarn::getFormattedDateFromUTC;
using zarn::urlForKey;

namespace {

std::optional<std::string> formattedDateFromUTC(const std::optional<std::string>& text) {
  return text ? getFormattedDateFromUTC(*text) : std::nullopt;
}

// Coordinates arrive in double precision and are kept as the single-precision value.
double singlePrecision(double value) { return static_cast<double>(static_cast<float>(value)); }

}  // namespace

std::shared_ptr<TourEvent> TourEvent::initFromDictionary(const ns::Value& dictionary) {
  auto event = std::make_shared<TourEvent>();
  // A record that the base class rejects yields a null pointer rather than a half-filled event.
  if (!event->initWithDictionary(dictionary)) return nullptr;
  return event;
}

bool TourEvent::initWithDictionary(const ns::Value& dictionary) {
  if (!EntityBase::initWithDictionary(dictionary)) return false;
  eventId_ = ns::integerForKey(dictionary, "eventid");
  eventName_ = ns::stringForKey(dictionary, "eventname");
  type_ = ns::stringForKey(dictionary, "type");
  eventUrl_ = ns::stringForKey(dictionary, "eventurl");
  artistId_ = ns::stringForKey(dictionary, "artistid");
  artistName_ = ns::stringForKey(dictionary, "artistname");
  country_ = ns::stringForKey(dictionary, "country");
  city_ = ns::stringForKey(dictionary, "city");
  latitude_ = singlePrecision(ns::doubleForKey(dictionary, "latitude"));
  longitude_ = singlePrecision(ns::doubleForKey(dictionary, "longitude"));
  venueName_ = ns::stringForKey(dictionary, "venuename");
  venueUrl_ = urlForKey(dictionary, "venueurl");
  startDateStr_ = ns::stringForKey(dictionary, "startdate");
  ns::log("Tour Date: " + startDateStr_.value_or(""));
  // artist_ stays null when the record has no "artist" member.
  if (const ns::Value* artist = ns::member(dictionary, "artist")) artist_ = Artist::initFromDictionary(*artist);
  return true;
}

std::optional<std::string> TourEvent::performers() const {
  if (!eventName_) return std::nullopt;
  // find gives npos when there is no " at ", and substr then keeps the whole name; "A at B" gives
  // "A".
  return eventName_->substr(0, eventName_->find(" at "));
}

std::optional<std::string> TourEvent::formattedStartDate() const {
  if (DeviceTraits::isTabletIdiom()) {
    // The tablet line reads "startdate" through properties() and has no fallback to the day-only
    // form.
    auto line = formattedDateFromUTC(ns::stringForKey(*properties(), "startdate"));
    return line ? std::optional(ns::uppercased(*line)) : std::nullopt;
  }
  if (auto line = formattedDateFromUTC(startDateStr_)) return line;
  // When the kept text does not read in the zone-name form, it is tried as a plain "yyyy-MM-dd"
  // day.
  return startDateStr_ ? getFormattedDate(*startDateStr_) : std::nullopt;
}

std::optional<ns::WallTime> TourEvent::startDate() const {
  auto text = ns::stringForKey(*properties(), "startdate");
  return text ? getDateFromUTCString(*text) : std::nullopt;
}

std::optional<ns::URL> TourEvent::eventURL() const { return urlForKey(*properties(), "eventurl"); }

std::optional<std::string> TourEvent::provider() const { return ns::stringForKey(*properties(), "provider"); }
