/*
 * Announces one player to the tracker and batches its events. The constructor fixes the client
 * time and the player id, and submitInstantiationMessage sends the dsid=800 record. addEvent
 * queues TSEvent records with rising sequence numbers and flushes them at kBatchSize.
 * submitEventsMessage joins the queued envelopes into one /mbem GET. Every request goes through
 * send, whose completion captures shared_from_this, so instances must be owned by a shared_ptr, as
 * create gives.
 */
#include "Classes/analytics/TSInstantiation.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "Classes/model/ApplicationInfo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/URLLoader.h"
#include "platform/ui/Device.h"

namespace {

constexpr ns::TimeInterval kRequestTimeout = 60.0;

// The base URL setting is read on every request, so a changed setting applies to the next send.
std::string trackerUrl(std::string_view path) {
  return ns::Settings::string(kTrackerBaseUrlSetting) + std::string(path);
}

}  // namespace

std::shared_ptr<TSInstantiation> TSInstantiation::create(std::string embedUrl, std::string playlistID) {
  // Returning a shared_ptr is what lets send call shared_from_this later.
  return std::make_shared<TSInstantiation>(Passkey{}, std::move(embedUrl), std::move(playlistID));
}

TSInstantiation::TSInstantiation(Passkey, std::string embedUrl, std::string playlistID)
    : clientTime_(zarn::tracker::clientTimeNow()),
      url_(std::move(embedUrl)),
      playerId_(fmt::format("{}_{}", ns::Settings::string(kTrackerPlayerGuidSetting), clientTime_)),
      playlistID_(std::move(playlistID)) {}

std::string TSInstantiation::stringValue() const {
  const auto& device = ui::Device::currentDevice();
  return fmt::format(
      "evtid={}&ct={}&seq={}&url={}&uid={}&pubid={}&plrid={}&dt={}&os={}&osv={}&appn={}&vappv={}&plid={}&cip={}&long={}"
      "&"
      "lat={}",
      101, clientTime_, 1, url_, zarn::tracker::userIdentifier(), "mobile", playerId_, device.model(),
      device.systemName(), device.systemVersion(), zarn::applicationName(), zarn::applicationVersion(), playlistID_,
      clientIP_, longitude_, latitude_);
}

std::string TSInstantiation::encodedMessage() const {
  return zarn::tracker::encodeRecord(zarn::tracker::kInstantiationDataSet, stringValue());
}

void TSInstantiation::submitInstantiationMessage() {
  NS_ASSERT_MAIN_THREAD();
  const auto url = fmt::format("{}?{}", trackerUrl("/mbim"), encodedMessage());
  ns::logf("Rerorovara request {}", url);
  send(url);
}

void TSInstantiation::addEvent(int eventId, const std::string& contentID, const std::string& eventValue) {
  NS_ASSERT_MAIN_THREAD();
  // The counter starts at 1, the instantiation's own seq, so the first event gets 2. It is raised
  // before the try, so a record that throws still uses up its number.
  ++sequenceNumber_;
  try {
    ns::logf("Rerorovara Event Added - Sequence: {} EventID: {} ContentID: {} EventValue: {}", sequenceNumber_, eventId,
             contentID, eventValue);
    events_.emplace_back(eventId, playerId_, sequenceNumber_, contentID, eventValue);
    // For example, the 50th queued event triggers a send, and the clear in submitEventsMessage
    // makes the 51st start a new batch.
    if (events_.size() >= kBatchSize) submitEventsMessage();
  } catch (const std::exception& error) {
    // The record is lost; its sequence number stays used.
    ns::logf(ns::LogLevel::Error, "Rerorovara error: {}", error.what());
  }
}

void TSInstantiation::submitEventsMessage() {
  NS_ASSERT_MAIN_THREAD();
  if (events_.empty()) return;
  std::string messages;
  // Envelopes are joined with no separator, so two records give "dsid=801&b=<A>dsid=801&b=<B>".
  for (const auto& event : events_) messages += event.encodedMessage();
  ns::logf("Rerorovara Message: {}", messages);
  const auto url = fmt::format("{}?{}", trackerUrl("/mbem"), messages);
  ns::logf("Rerorovara http request: {}", url);
  send(url);
  ns::logf("TSEvent count: {}", events_.size());
  // The queue is cleared once the URL is handed to send, so it empties whether or not the request
  // later succeeds.
  events_.clear();
}

void TSInstantiation::send(const std::string& url) {
  ns::URLRequest request{.method = "GET", .url = url, .timeout = kRequestTimeout};
  // The completion holds the instantiation until the request ends; the reply is not read.
  ns::URLLoader::sendAsync(std::move(request), [self = shared_from_this()](ns::URLResponse response) {
    if (response.error) {
      ns::logf(ns::LogLevel::Debug, "Rerorovara request failed: {}", response.error.description);
    }
  }).detach();
}
