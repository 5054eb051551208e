/*
 * Keeps the push client's state in one process-wide object under one mutex: the application id and
 * key, the device token, the channel list, and two installation records, the local one being
 * edited and the copy last saved. Each background call takes the lock, first consumes any pending
 * test failure, changes state only when none was pending, and hands its answer to the main queue
 * after the lock is released.
 */
#include "platform/vendor/push/PushClient.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"

namespace push {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// An empty block means the caller wants no answer; otherwise success is just the absence of an
// error, and the block runs later on the main queue.
void deliver(BooleanResultBlock block, std::optional<Error> error) {
  if (!block) return;
  ns::dispatchMain([block = std::move(block), error = std::move(error)] { block(!error, error); });
}

}  // namespace

PushClient& PushClient::shared() {
  static ns::SingletonHolder<PushClient> holder;
  return holder.get();
}

void PushClient::setApplicationId(std::string applicationId, ns::Secret clientKey) {
  std::lock_guard lock(mutex_);
  applicationId_ = std::move(applicationId);
  clientKey_ = std::move(clientKey);
}

std::string PushClient::applicationId() const {
  std::lock_guard lock(mutex_);
  return applicationId_;
}

// The hex text is built before the lock is taken; each byte gives two lower-case digits, high
// nibble first, so the bytes 0x0A 0xFF become "0aff".
void PushClient::setDeviceTokenFromData(std::string_view tokenBytes) {
  std::string hex;
  hex.reserve(tokenBytes.size() * 2);
  for (unsigned char byte : tokenBytes) {
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0F];
  }
  std::lock_guard lock(mutex_);
  deviceToken_ = hex;
  // The token also goes on the local installation record, so the next save carries it to the saved
  // copy.
  installation_["deviceToken"] = hex;
}

std::string PushClient::deviceToken() const {
  std::lock_guard lock(mutex_);
  return deviceToken_;
}

void PushClient::subscribeToChannelInBackground(const std::string& channel, BooleanResultBlock block) {
  std::optional<Error> error;
  {
    std::lock_guard lock(mutex_);
    error = takeFailureLocked();
    // A channel already present is not added a second time, yet the call still succeeds.
    if (!error && std::find(channels_.begin(), channels_.end(), channel) == channels_.end()) {
      channels_.push_back(channel);
    }
  }
  deliver(std::move(block), std::move(error));
}

void PushClient::unsubscribeFromChannelInBackground(const std::string& channel, BooleanResultBlock block) {
  std::optional<Error> error;
  {
    std::lock_guard lock(mutex_);
    error = takeFailureLocked();
    if (!error) std::erase(channels_, channel);
  }
  deliver(std::move(block), std::move(error));
}

void PushClient::getSubscribedChannelsInBackground(ChannelsResultBlock block) {
  std::optional<Error> error;
  std::vector<std::string> channels;
  {
    std::lock_guard lock(mutex_);
    error = takeFailureLocked();
    // On a test failure the block gets an empty list along with the error.
    if (!error) channels = channels_;
  }
  if (!block) return;
  ns::dispatchMain(
      [block = std::move(block), channels = std::move(channels), error = std::move(error)] { block(channels, error); });
}

void PushClient::setInstallationObject(const ns::Value& value, std::string_view key) {
  std::lock_guard lock(mutex_);
  // A null value removes the field instead of storing null, so a later lookup answers null either
  // way.
  if (value.is_null()) {
    installation_.erase(std::string(key));
  } else {
    installation_[std::string(key)] = value;
  }
}

ns::Value PushClient::installationObjectForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = installation_.find(std::string(key));
  return it == installation_.end() ? ns::Value() : *it;
}

void PushClient::saveInstallationInBackground(BooleanResultBlock block) {
  std::optional<Error> error;
  {
    std::lock_guard lock(mutex_);
    error = takeFailureLocked();
    // The save is a snapshot: later field changes stay local until the next save, and fetches
    // answer this copy.
    if (!error) savedInstallation_ = installation_;
  }
  deliver(std::move(block), std::move(error));
}

void PushClient::fetchInstallationInBackground(InstallationResultBlock block) {
  std::optional<Error> error;
  ns::Value fields;
  {
    std::lock_guard lock(mutex_);
    error = takeFailureLocked();
    if (!error) fields = savedInstallation_;
  }
  if (!block) return;
  ns::dispatchMain(
      [block = std::move(block), fields = std::move(fields), error = std::move(error)] { block(fields, error); });
}

std::vector<std::string> PushClient::subscribedChannels() const {
  std::lock_guard lock(mutex_);
  return channels_;
}

ns::Value PushClient::savedInstallation() const {
  std::lock_guard lock(mutex_);
  return savedInstallation_;
}

// Replaces any pending failures instead of adding to them; a count of zero or less turns failing
// off.
void PushClient::failNextCallsForTesting(int count, Error error) {
  std::lock_guard lock(mutex_);
  failuresLeft_ = count;
  failure_ = std::move(error);
}

std::optional<Error> PushClient::takeFailureLocked() {
  // Each call that reaches here uses up one failure: with a count of 2 the next two service calls
  // fail and the third succeeds.
  if (failuresLeft_ <= 0) return std::nullopt;
  --failuresLeft_;
  return failure_;
}

}  // namespace push
