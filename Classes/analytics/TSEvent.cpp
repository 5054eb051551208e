/*
 * Builds one tracker event record. The constructor stamps the current time and the device's user
 * identifier. stringValue lays the fields out in the tracker's query form, and encodedMessage
 * wraps that record in the event data set's envelope through encodeRecord.
 */
#include "Classes/analytics/TSEvent.h"

#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "Classes/model/SystemVersion.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Encoding.h"
#include "platform/ui/Device.h"

namespace zarn::tracker {

std::string clientTimeNow() {
  const auto sinceEpoch = ns::Clock::current().now().time_since_epoch();
  // The double duration keeps the fraction of a second, so "{:.6f}" prints it to the microsecond,
  // as in 1355329996.123456.
  const double seconds = std::chrono::duration<double>(sinceEpoch).count();
  return fmt::format("{:.6f}", seconds);
}

std::string userIdentifier() {
  // Before system 6 the session's per-install identifier is used instead.
  if (zarn::systemIsAtLeast6()) return ui::Device::currentDevice().identifierForVendor();
  return ZMSession::sharedInstance().getUserUDID();
}

std::string encodeRecord(int dataSetId, const std::string& record) {
  return fmt::format("dsid={}&b={}", dataSetId, ns::base64Encode(record));
}

}  // namespace zarn::tracker

TSEvent::TSEvent(int eventId, std::string playerId, int sequenceNumber, std::string contentId, std::string eventValue)
    : eventId_(eventId),
      sequenceId_(sequenceNumber),
      playerId_(std::move(playerId)),
      currentTime_(zarn::tracker::clientTimeNow()),
      userId_(zarn::tracker::userIdentifier()),
      contentId_(std::move(contentId)),
      eventValue_(std::move(eventValue)) {}

std::string TSEvent::stringValue() const {
  // The two literal empty strings fill "pid" and "fci", so both keys are always present with empty
  // values.
  return fmt::format("evtid={}&playerId={}&currentTime={}&pid={}&seq={}&userId={}&contentId={}&ev={}&fci={}", eventId_,
                     playerId_, currentTime_, "", sequenceId_, userId_, contentId_, eventValue_, "");
}

std::string TSEvent::encodedMessage() const {
  return zarn::tracker::encodeRecord(zarn::tracker::kEventDataSet, stringValue());
}
