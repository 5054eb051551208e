/*
 * Keeps label lists and records, one entry per call, what the measurement Client and StreamSense
 * objects are asked to do. Labels is an ordered list of name and value pairs; setLabel replaces or
 * appends, and mergedLabels applies overrides through it. Each Client setter packs its arguments
 * into a Call and adds it to the client's own record. Every StreamSense shares one process-wide
 * StreamLog, and each entry carries the serial of the instance that made it, so calls() returns
 * the entries of all instances.
 */
#include "platform/vendor/measurement/AudienceMeasurement.h"

#include <algorithm>

#include "platform/foundation/Singleton.h"

namespace measurement {

// Only the first pair with the name changes, and it keeps its place; without one the pair goes at
// the end. Example: {a=1, b=2} with b=3 gives {a=1, b=3}, and with c=4 gives {a=1, b=2, c=4}.
void setLabel(Labels& labels, const std::string& name, const std::string& value) {
  const auto it = std::find_if(labels.begin(), labels.end(), [&](const auto& label) { return label.first == name; });
  if (it == labels.end()) {
    labels.emplace_back(name, value);
  } else {
    it->second = value;
  }
}

// Overrides apply in their order, so of two with the same name the later wins.
Labels mergedLabels(Labels labels, const Labels& overrides) {
  for (const auto& [name, value] : overrides) setLabel(labels, name, value);
  return labels;
}

std::optional<std::string> labelValue(const Labels& labels, const std::string& name) {
  const auto it = std::find_if(labels.begin(), labels.end(), [&](const auto& label) { return label.first == name; });
  if (it == labels.end()) return std::nullopt;
  return it->second;
}

// --- Client -------------------------------------------------------------------------------------

Client& Client::sharedInstance() {
  static ns::SingletonHolder<Client> holder;
  return holder.get();
}

void Client::record(Call call) { calls_.add(std::move(call)); }

void Client::notifyStart(const std::string& customerId, const ns::Secret& publisherSecret) {
  // The fields are filled by position: kind, text, number, labels, then the secret.
  record({Call::Kind::NotifyStart, customerId, 0, {}, publisherSecret});
}

void Client::setCustomerId(const std::string& customerId) { record({Call::Kind::CustomerId, customerId}); }

void Client::setPublisherSecret(const ns::Secret& publisherSecret) {
  record({Call::Kind::PublisherSecret, {}, 0, {}, publisherSecret});
}

void Client::setPixelURL(const std::string& url) { record({Call::Kind::PixelURL, url}); }

void Client::setAppName(const std::string& name) { record({Call::Kind::AppName, name}); }

void Client::setLiveTransmissionMode(int mode) { record({Call::Kind::LiveTransmissionMode, {}, mode}); }

void Client::setOfflineTransmissionMode(int mode) { record({Call::Kind::OfflineTransmissionMode, {}, mode}); }

// The flag goes into the number field as 1 or 0.
void Client::setKeepAliveEnabled(bool enabled) { record({Call::Kind::KeepAlive, {}, enabled ? 1 : 0}); }

void Client::setPersistentLabels(const Labels& labels) { record({Call::Kind::PersistentLabels, {}, 0, labels}); }

void Client::start() { record({Call::Kind::Start}); }

void Client::viewWithLabels(const Labels& labels) { record({Call::Kind::PageView, {}, 0, labels}); }

void Client::hiddenWithLabels(const Labels& labels) { record({Call::Kind::HiddenEvent, {}, 0, labels}); }

std::vector<Client::Call> Client::calls() const { return calls_.entries(); }

// --- StreamSense --------------------------------------------------------------------------------

namespace {

struct StreamLog {
  std::mutex mutex;
  int lastSerial = 0;
  ns::CallRecord<StreamSense::Call> calls;
};

StreamLog& streamLog() {
  static ns::SingletonHolder<StreamLog> holder;
  return holder.get();
}

}  // namespace

std::shared_ptr<StreamSense> StreamSense::create() {
  auto& log = streamLog();
  // The lock makes taking a serial and logging its Create one step, so Create entries appear in
  // serial order; serials start at 1.
  std::lock_guard lock(log.mutex);
  const int serial = ++log.lastSerial;
  log.calls.add({serial, Call::Kind::Create});
  return std::make_shared<StreamSense>(serial);
}

std::vector<StreamSense::Call> StreamSense::calls() { return streamLog().calls.entries(); }

void StreamSense::record(Call::Kind kind, std::string text, std::int64_t position, std::optional<Labels> labels) const {
  streamLog().calls.add({serial_, kind, std::move(text), position, std::move(labels)});
}

void StreamSense::setPixelURL(const std::string& url) { record(Call::Kind::PixelURL, url); }

void StreamSense::setSelfReportedMode() { record(Call::Kind::SelfReportedMode); }

void StreamSense::setLabels(const Labels& labels) { record(Call::Kind::Labels, {}, 0, labels); }

void StreamSense::setClipLabels(const Labels& labels) { record(Call::Kind::ClipLabels, {}, 0, labels); }

void StreamSense::setPlaylistLabels(const Labels& labels) { record(Call::Kind::PlaylistLabels, {}, 0, labels); }

void StreamSense::setLabel(const std::string& name, const std::string& value) {
  // A single label is recorded as a one-pair Labels under its own kind, Label.
  record(Call::Kind::Label, {}, 0, Labels{{name, value}});
}

void StreamSense::notify(const std::string& event, std::int64_t position) {
  record(Call::Kind::Notify, event, position);
}

void StreamSense::notify(const std::string& event, std::int64_t position, const Labels& labels) {
  record(Call::Kind::Notify, event, position, labels);
}

void StreamSense::disengage() { record(Call::Kind::Disengage); }

}  // namespace measurement
