#pragma once
// An asset at a URL: its keys ("playable", "tracks") load by fetching the URL, which must answer
// an HLS playlist. Only http and https URLs are fetched; any other fails its keys at once.
//
//   auto asset = media::URLAsset::create(url);
//   asset->loadValuesAsynchronouslyForKeys({"tracks", "playable"}, [asset] {
//     // on a loading thread, never main
//     if (asset->statusOfValueForKey("playable") == media::URLAsset::KeyStatus::Loaded && asset->isPlayable()) ...
//   });
//
// The handler runs exactly once (also after cancelLoading, with the keys cancelled).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/StreamPlaylist.h"

namespace ns {
class URLTask;
}

namespace media {

class URLAsset : public std::enable_shared_from_this<URLAsset> {
public:
  enum class KeyStatus { Unknown, Loading, Loaded, Failed, Cancelled };

  static std::shared_ptr<URLAsset> create(std::string url);
  explicit URLAsset(std::string url) : url_(std::move(url)) {}

  const std::string& URL() const { return url_; }
  void loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler);
  void cancelLoading();
  // `error`, when given, receives why a key failed.
  KeyStatus statusOfValueForKey(const std::string& key, std::string* error = nullptr) const;
  // A playlist answered: a master playlist with a variant or a media playlist.
  bool isPlayable() const;
  // The playlist the fetch answered and the address it came from (after redirects).
  StreamPlaylist playlist() const;
  std::string resolvedURL() const;

private:
  void finish(const std::vector<std::string>& keys, KeyStatus status, const std::string& error);

  const std::string url_;
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<KeyStatus, std::string>> keys_;
  StreamPlaylist playlist_;
  std::string resolvedURL_;
  std::shared_ptr<ns::URLTask> fetch_;
  std::function<void()> handler_;
};

}  // namespace media
