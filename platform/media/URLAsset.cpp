/*
 * Loads an asset's keys by fetching its URL once and parsing the body as a stream playlist. Every
 * path of a load ends in finish, which sets each key's status, drops the fetch and runs the
 * handler. mutex_ guards all mutable fields, since the fetch callback runs on a loading thread
 * while callers read the getters.
 */
#include "platform/media/URLAsset.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"

namespace media {

namespace {

constexpr ns::TimeInterval kAssetFetchTimeout = 30.0;

bool isKnownAssetKey(const std::string& key) { return key == "playable" || key == "tracks"; }

}  // namespace

std::shared_ptr<URLAsset> URLAsset::create(std::string url) { return std::make_shared<URLAsset>(std::move(url)); }

void URLAsset::loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler) {
  {
    std::lock_guard lock(mutex_);
    // A later call replaces a handler that has not run yet.
    handler_ = std::move(handler);
    for (const auto& key : keys) keys_[key] = {KeyStatus::Loading, {}};
  }
  const auto url = ns::URL::parse(url_);
  if (!url || !url->isHttp()) {
    auto self = shared_from_this();
    // Dispatched rather than called here, so the handler never runs before this call returns.
    ns::dispatchGlobal([self, keys] { self->finish(keys, KeyStatus::Failed, "The URL is not an http or https URL."); });
    return;
  }
  ns::URLRequest request{.method = "GET", .url = url_};
  request.timeout = kAssetFetchTimeout;
  auto task = ns::URLTask::create();
  {
    std::lock_guard lock(mutex_);
    fetch_ = task;
  }
  // The callback holds the asset weakly: if the asset is gone when the response arrives, nothing
  // is recorded and no handler runs.
  std::weak_ptr<URLAsset> weak = weak_from_this();
  ns::URLLoader::startAsync(std::move(request), task, [weak, keys](ns::URLResponse response) {
    auto self = weak.lock();
    if (!self) return;
    // Checked first so a cancelled fetch reports Cancelled instead of Failed.
    if (response.error.code == ns::URLErrorCode::Cancelled) {
      self->finish(keys, KeyStatus::Cancelled, "Cancelled.");
      return;
    }
    // A transport error or a status outside 200–299 fails every key; a 404, for example, gives
    // "The stream could not be fetched (status 404)."
    if (response.error || response.statusCode < 200 || response.statusCode >= 300) {
      self->finish(keys, KeyStatus::Failed,
                   "The stream could not be fetched (status " + std::to_string(response.statusCode) + ").");
      return;
    }
    {
      std::lock_guard lock(self->mutex_);
      self->playlist_ = StreamPlaylist::parse(response.body);
      // An empty response URL falls back to the requested one.
      self->resolvedURL_ = response.url.empty() ? self->url_ : response.url;
    }
    self->finish(keys, KeyStatus::Loaded, {});
  });
}

void URLAsset::cancelLoading() {
  std::shared_ptr<ns::URLTask> fetch;
  {
    std::lock_guard lock(mutex_);
    fetch = fetch_;
  }
  if (fetch) fetch->cancel();
}

void URLAsset::finish(const std::vector<std::string>& keys, KeyStatus status, const std::string& error) {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    for (const auto& key : keys) {
      // An unrecognised key fails only when the fetch loaded: loading {"duration"} successfully
      // gives Failed with "The key duration is not known."; on failure or cancel it takes the
      // shared status and error.
      keys_[key] = isKnownAssetKey(key) || status != KeyStatus::Loaded
                       ? std::pair(status, error)
                       : std::pair(KeyStatus::Failed, "The key " + key + " is not known.");
    }
    fetch_.reset();
    // The handler is taken out and cleared under the lock and called after it is released, so it
    // runs once and may call the getters, which take the same mutex.
    handler = std::move(handler_);
    handler_ = nullptr;
  }
  if (handler) handler();
}

URLAsset::KeyStatus URLAsset::statusOfValueForKey(const std::string& key, std::string* error) const {
  std::lock_guard lock(mutex_);
  const auto found = keys_.find(key);
  // A key never asked for is Unknown and leaves `error` untouched.
  if (found == keys_.end()) return KeyStatus::Unknown;
  if (error) *error = found->second.second;
  return found->second.first;
}

bool URLAsset::isPlayable() const {
  std::lock_guard lock(mutex_);
  return playlist_.kind != StreamPlaylist::Kind::NotAPlaylist;
}

StreamPlaylist URLAsset::playlist() const {
  std::lock_guard lock(mutex_);
  return playlist_;
}

std::string URLAsset::resolvedURL() const {
  std::lock_guard lock(mutex_);
  return resolvedURL_;
}

}  // namespace media
