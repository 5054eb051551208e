#pragma once
// One player as the video-event tracker knows it. Creating it makes the player's id; the
// instantiation message announces the player (event 101, sequence 1) and the player's events are
// queued as TSEvent records (sequence 2 onwards, across batches) and sent together, in one GET to
// the tracker's event URL, when 50 are queued or when the analytics facade flushes.
//
// Requests: "<trackerBaseUrl>/mbim?dsid=800&b=<Base64>" for the instantiation and
// "<trackerBaseUrl>/mbem?" followed by every queued record's "dsid=801&b=<Base64>" back to back
// (the tracker splits them at "dsid="), GET, 60 s, sent at once. The Base64 text stays raw in the
// URL ("+", "/" and "=" unescaped), as the tracker reads it. The reply is read and dropped; a
// request that fails is not sent again. Each request keeps its instantiation alive until it ends,
// so a replaced instantiation still finishes what it sent.
//
// The tracker's base URL ("trackerBaseUrl") and the account's player GUID ("trackerPlayerGuid")
// are settings. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Classes/analytics/TSEvent.h"

inline constexpr std::string_view kTrackerBaseUrlSetting = "trackerBaseUrl";
inline constexpr std::string_view kTrackerPlayerGuidSetting = "trackerPlayerGuid";

class TSInstantiation : public std::enable_shared_from_this<TSInstantiation> {
public:
  static constexpr std::size_t kBatchSize = 50;

  static std::shared_ptr<TSInstantiation> create(std::string embedUrl, std::string playlistID);

  const std::vector<TSEvent>& events() const { return events_; }
  const std::string& clientTime() const { return clientTime_; }
  const std::string& url() const { return url_; }
  // "<player GUID>_<clientTime>".
  const std::string& playerId() const { return playerId_; }
  const std::string& playlistID() const { return playlistID_; }
  const std::string& clientIP() const { return clientIP_; }
  const std::string& longitude() const { return longitude_; }
  const std::string& latitude() const { return latitude_; }
  // The sequence number of the last queued record (1 until the first event).
  int sequenceNumber() const { return sequenceNumber_; }

  // The instantiation record (its "seq" is always 1).
  std::string stringValue() const;
  // "dsid=800&b=<Base64 of the record>".
  std::string encodedMessage() const;

  void submitInstantiationMessage();
  // Queues one record; sends the queue once it holds 50.
  void addEvent(int eventId, const std::string& contentID, const std::string& eventValue);
  // Sends every queued record in one request and empties the queue; nothing when it is empty.
  void submitEventsMessage();

  struct Passkey {};
  TSInstantiation(Passkey, std::string embedUrl, std::string playlistID);

private:
  void send(const std::string& url);

  std::vector<TSEvent> events_;
  std::string clientTime_;
  std::string url_;
  std::string playerId_;
  std::string playlistID_;
  std::string clientIP_;
  std::string longitude_;
  std::string latitude_;
  int sequenceNumber_ = 1;
};
