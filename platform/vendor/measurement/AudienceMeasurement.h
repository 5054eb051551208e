#pragma once
// The audience-measurement client: page views, hidden events and stream states, each with a set of
// labels, sent to the measurement service's pixel URL together with the client's persistent labels.
//
// This stand-in sends nothing. It keeps the calls, in order and from any thread, for tests to read
// (the most recent ones only, unless every call is asked for: CallRecord.h):
// - Client (one per process): the start notification, the settings (customer id, publisher secret,
//   pixel URL, application name, transmission modes, keep-alive), every hand-over of persistent
//   labels, the start, page views and hidden events.
// - StreamSense (one per measured stream): its creation, pixel URL, the self-reported mode, its
//   stream, clip and playlist labels, single labels, notified events and the disengage. Every object
//   has a serial number, so tests can tell a new object from the old one.
// The publisher secret is kept as a Secret: it is never written out by the stand-in.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/CallRecord.h"
#include "platform/foundation/Secret.h"

namespace measurement {

// Labels in the order they were set; setting a present name replaces its value in place.
using Labels = std::vector<std::pair<std::string, std::string>>;
void setLabel(Labels& labels, const std::string& name, const std::string& value);
// `labels` with every entry of `overrides` set on top, in order.
Labels mergedLabels(Labels labels, const Labels& overrides);
std::optional<std::string> labelValue(const Labels& labels, const std::string& name);

class Client {
public:
  struct Call {
    enum class Kind {
      NotifyStart,  // text: the customer id (the secret is kept apart)
      CustomerId,
      PublisherSecret,
      PixelURL,
      AppName,
      LiveTransmissionMode,     // number
      OfflineTransmissionMode,  // number
      KeepAlive,                // number: 1 enabled, 0 disabled
      PersistentLabels,         // labels
      Start,
      PageView,     // labels
      HiddenEvent,  // labels
    };
    Kind kind;
    std::string text;
    std::int64_t number = 0;
    Labels labels;
    ns::Secret secret;  // NotifyStart and PublisherSecret
  };

  static Client& sharedInstance();

  void notifyStart(const std::string& customerId, const ns::Secret& publisherSecret);
  void setCustomerId(const std::string& customerId);
  void setPublisherSecret(const ns::Secret& publisherSecret);
  void setPixelURL(const std::string& url);
  void setAppName(const std::string& name);
  void setLiveTransmissionMode(int mode);
  void setOfflineTransmissionMode(int mode);
  void setKeepAliveEnabled(bool enabled);
  void setPersistentLabels(const Labels& labels);
  void start();
  void viewWithLabels(const Labels& labels);
  void hiddenWithLabels(const Labels& labels);

  std::vector<Call> calls() const;

private:
  void record(Call call);

  ns::CallRecord<Call> calls_;
};

class StreamSense {
public:
  struct Call {
    enum class Kind {
      Create,
      PixelURL,          // text
      SelfReportedMode,  // the object observes no player; every state change is reported to it
      Labels,            // the stream's persistent labels
      ClipLabels,
      PlaylistLabels,
      Label,   // labels: the one label
      Notify,  // text: the event ("play", "buffer", "pause", "end"); position; labels when given
      Disengage,
    };
    int stream = 0;  // the object's serial number, from 1
    Kind kind;
    std::string text;
    std::int64_t position = 0;
    std::optional<Labels> labels;
  };

  // A new streaming object (recorded as its creation).
  static std::shared_ptr<StreamSense> create();
  // Every call to every object, in order.
  static std::vector<Call> calls();

  int serial() const { return serial_; }
  void setPixelURL(const std::string& url);
  void setSelfReportedMode();
  void setLabels(const Labels& labels);
  void setClipLabels(const Labels& labels);
  void setPlaylistLabels(const Labels& labels);
  void setLabel(const std::string& name, const std::string& value);
  void notify(const std::string& event, std::int64_t position);
  void notify(const std::string& event, std::int64_t position, const Labels& labels);
  void disengage();

  explicit StreamSense(int serial) : serial_(serial) {}

private:
  void record(Call::Kind kind, std::string text = {}, std::int64_t position = 0,
              std::optional<Labels> labels = std::nullopt) const;

  int serial_;
};

}  // namespace measurement
