#pragma once
// One tour date of an artist, from the tour-events records of the artist page and the music map.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/model/EntityBase.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/URL.h"

class Artist;

class TourEvent : public EntityBase {
public:
  static std::shared_ptr<TourEvent> initFromDictionary(const ns::Value& dictionary);

  // The event name up to the first " at " (the whole name when it has none).
  std::optional<std::string> performers() const;
  // The date line of a tour row, in the user's locale; upper case on the tablet idiom.
  std::optional<std::string> formattedStartDate() const;
  // The kept "startdate" as a date: "yyyy-MM-dd'T'HH:mm:ssZ", also with "Z" for "+0000".
  std::optional<ns::WallTime> startDate() const;
  // The kept "eventurl" as a URL, and the kept "provider".
  std::optional<ns::URL> eventURL() const;
  std::optional<std::string> provider() const;

  // The performing artist, when the record carries an "artist" dictionary.
  const std::shared_ptr<Artist>& artist() const { return artist_; }
  void setArtist(std::shared_ptr<Artist> v) { artist_ = std::move(v); }
  std::int64_t eventId() const { return eventId_; }
  void setEventId(std::int64_t v) { eventId_ = v; }
  const std::optional<std::string>& artistId() const { return artistId_; }
  void setArtistId(std::optional<std::string> v) { artistId_ = std::move(v); }
  const std::optional<std::string>& artistName() const { return artistName_; }
  void setArtistName(std::optional<std::string> v) { artistName_ = std::move(v); }
  const std::optional<std::string>& city() const { return city_; }
  void setCity(std::optional<std::string> v) { city_ = std::move(v); }
  const std::optional<std::string>& country() const { return country_; }
  void setCountry(std::optional<std::string> v) { country_ = std::move(v); }
  const std::optional<std::string>& eventName() const { return eventName_; }
  void setEventName(std::optional<std::string> v) { eventName_ = std::move(v); }
  // The ticket or event page.
  const std::optional<std::string>& eventUrl() const { return eventUrl_; }
  void setEventUrl(std::optional<std::string> v) { eventUrl_ = std::move(v); }
  // Read in single precision and kept as a double.
  double latitude() const { return latitude_; }
  void setLatitude(double v) { latitude_ = v; }
  double longitude() const { return longitude_; }
  void setLongitude(double v) { longitude_ = v; }
  const std::optional<std::string>& startDateStr() const { return startDateStr_; }
  void setStartDateStr(std::optional<std::string> v) { startDateStr_ = std::move(v); }
  const std::optional<std::string>& type() const { return type_; }
  void setType(std::optional<std::string> v) { type_ = std::move(v); }
  const std::optional<std::string>& venueName() const { return venueName_; }
  void setVenueName(std::optional<std::string> v) { venueName_ = std::move(v); }
  const std::optional<ns::URL>& venueUrl() const { return venueUrl_; }
  void setVenueUrl(std::optional<ns::URL> v) { venueUrl_ = std::move(v); }

protected:
  bool initWithDictionary(const ns::Value& dictionary);

private:
  std::shared_ptr<Artist> artist_;
  std::int64_t eventId_ = 0;
  std::optional<std::string> artistId_;
  std::optional<std::string> artistName_;
  std::optional<std::string> city_;
  std::optional<std::string> country_;
  std::optional<std::string> eventName_;
  std::optional<std::string> eventUrl_;
  double latitude_ = 0;
  double longitude_ = 0;
  std::optional<std::string> startDateStr_;
  std::optional<std::string> type_;
  std::optional<std::string> venueName_;
  std::optional<ns::URL> venueUrl_;
};
