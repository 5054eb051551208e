#pragma once
// The push/backend service client: the application's registration with the push service, its
// channel subscriptions and its installation record.
//
// Nothing here reaches a push service: the client records what it was asked to do (the
// application id, the device token, the channels subscribed, the fields of the installation
// record, saved or not) and answers as the service would. Calls named "InBackground" take effect
// at once and deliver their block later on the main queue, never before the call returns; a block
// may be empty. Tests can make the next calls fail. Safe to call from any thread.
//
//   push::PushClient::shared().subscribeToChannelInBackground("US", [](bool ok, auto error) { ... });

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Secret.h"
#include "platform/foundation/Value.h"

namespace push {

// An error reported by the push service.
struct Error {
  std::string domain;
  std::int64_t code = 0;
  std::string description;

  bool operator==(const Error&) const = default;
};

using BooleanResultBlock = std::function<void(bool succeeded, const std::optional<Error>& error)>;
using ChannelsResultBlock =
    std::function<void(const std::vector<std::string>& channels, const std::optional<Error>& error)>;
using InstallationResultBlock = std::function<void(const ns::Value& fields, const std::optional<Error>& error)>;

class PushClient {
public:
  static PushClient& shared();

  // The application's identity with the push service.
  void setApplicationId(std::string applicationId, ns::Secret clientKey);
  std::string applicationId() const;

  // The device token the platform gave, as raw bytes; kept on the installation record as
  // lower-case hexadecimal text.
  void setDeviceTokenFromData(std::string_view tokenBytes);
  std::string deviceToken() const;

  // Channel subscriptions. Subscribing twice or unsubscribing a channel never subscribed succeeds.
  void subscribeToChannelInBackground(const std::string& channel, BooleanResultBlock block);
  void unsubscribeFromChannelInBackground(const std::string& channel, BooleanResultBlock block);
  void getSubscribedChannelsInBackground(ChannelsResultBlock block);

  // The current installation record: fields are set locally and reach the service when saved;
  // a fetch answers the saved fields.
  void setInstallationObject(const ns::Value& value, std::string_view key);
  ns::Value installationObjectForKey(std::string_view key) const;  // null when absent
  void saveInstallationInBackground(BooleanResultBlock block);
  void fetchInstallationInBackground(InstallationResultBlock block);

  // What the service holds now.
  std::vector<std::string> subscribedChannels() const;
  ns::Value savedInstallation() const;

  // Tests: the next `count` service calls (subscriptions, listings, saves, fetches) fail with
  // `error` and change nothing.
  void failNextCallsForTesting(int count, Error error);

private:
  // Takes one pending test failure, if any; called with mutex_ held.
  std::optional<Error> takeFailureLocked();

  mutable std::mutex mutex_;
  std::string applicationId_;
  ns::Secret clientKey_;
  std::string deviceToken_;
  std::vector<std::string> channels_;
  ns::Value installation_ = ns::Value::object();
  ns::Value savedInstallation_ = ns::Value::object();
  int failuresLeft_ = 0;
  Error failure_;
};

}  // namespace push
