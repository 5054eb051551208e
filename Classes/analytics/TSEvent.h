#pragma once
// One video event of a player for the video-event tracker: a record in the tracker's query form,
// sent Base64-encoded in a batch by its TSInstantiation.
//
// The record is "evtid=<id>&playerId=<player>&currentTime=<time>&pid=&seq=<n>&userId=<user>&
// contentId=<content>&ev=<value>&fci=" with the values as they are (no percent escapes: the
// tracker reads them so, and the Base64 form is what makes the record safe in a URL).

#include <string>

class TSEvent {
public:
  // Takes the record's time (seconds since 1970, six decimals) and the device's user identifier now.
  TSEvent(int eventId, std::string playerId, int sequenceNumber, std::string contentId, std::string eventValue);

  int eventId() const { return eventId_; }
  int sequenceId() const { return sequenceId_; }
  const std::string& playerId() const { return playerId_; }
  const std::string& currentTime() const { return currentTime_; }
  const std::string& userId() const { return userId_; }
  const std::string& contentId() const { return contentId_; }
  const std::string& eventValue() const { return eventValue_; }

  std::string stringValue() const;
  // "dsid=801&b=<Base64 of the record>".
  std::string encodedMessage() const;

private:
  int eventId_;
  int sequenceId_;
  std::string playerId_;
  std::string currentTime_;
  std::string userId_;
  std::string contentId_;
  std::string eventValue_;
};

namespace zarn::tracker {

// Seconds since 1970 with six decimals ("1355329996.123456"), the tracker's time format.
std::string clientTimeNow();
// The device's user identifier for the tracker: from system 6.0 the identifier for the vendor as
// it is, before that the session's per-install identifier.
std::string userIdentifier();
// "dsid=<data set>&b=<standard Base64 of the record's bytes, unescaped>".
std::string encodeRecord(int dataSetId, const std::string& record);

inline constexpr int kInstantiationDataSet = 800;
inline constexpr int kEventDataSet = 801;

}  // namespace zarn::tracker
