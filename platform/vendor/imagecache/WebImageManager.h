#pragma once
// The image cache: web pictures by URL, kept in memory and on disk, downloaded for a delegate.
//
//   auto& manager = imagecache::WebImageManager::sharedManager();
//   if (auto image = manager.imageWithURL(url)) show(image);      // memory only, at once
//   else manager.downloadWithURL(url, delegate);                   // later, on the main thread
//
// Entries are keyed by the URL's absolute string. On disk each is the picture's own bytes in
// Library/Caches/ImageCache, in a file named by the SHA-256 hex of that string, written atomically;
// the folder is capped by the setting "imageCacheDiskLimitBytes", the entries used least recently
// going first (DiskCache.h). No picture is decoded on the calling thread: a download first looks
// on disk, then fetches the URL, and either way decodes on a global queue, a few pictures at a time
// (Picture.h: header first, the decode budget, whole decode). The transfer itself runs on the
// network thread and holds no worker. The picture is stored in memory (and
// a fetched one on disk), and only then reported on the main queue: the form with user information
// first, then the form with the image alone. A download that fails (no URL, transport, an HTTP
// status outside 2xx, a body that is not a picture or is too large) reports the failure instead.
// Either way the manager then lets go of the delegate, which it holds strongly until that moment.
// Downloads, cancels and their callbacks belong to the main thread; the lookup works on any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace ns {
class URLTask;
struct URLResponse;
}  // namespace ns
namespace ui {
class Image;
}

namespace imagecache {

class DecodeLane;
class DiskCache;
class MemoryCache;

enum class DownloadError { MissingURL, Transport, Status, NotAPicture, TooLarge };

struct DownloadFailure {
  DownloadError code = DownloadError::Transport;
  std::string description;
};

class WebImageManagerDelegate {
public:
  virtual ~WebImageManagerDelegate() = default;
  virtual void webImageManagerDidFinishWithImage(const std::shared_ptr<ui::Image>& image) {}
  virtual void webImageManagerDidFinishWithImageAndUserInfo(const std::shared_ptr<ui::Image>& image,
                                                            const ns::Value& userInfo) {}
  virtual void webImageManagerDidFailWithError(const DownloadFailure& failure) {}
  // What cancelForDelegate matches: this object, unless a stand-in answers for the object it serves.
  virtual const void* delegateIdentity() const { return this; }
};

class WebImageManager : public std::enable_shared_from_this<WebImageManager> {
public:
  static WebImageManager& sharedManager();

  WebImageManager();
  ~WebImageManager();

  // The picture kept in memory under the URL; nothing when memory does not hold it (a picture
  // only on disk comes through downloadWithURL, decoded off the calling thread).
  std::shared_ptr<ui::Image> imageWithURL(const std::optional<ns::URL>& url);
  // Starts a download of `url` for `delegate`. Without a delegate nothing starts; without a URL
  // the delegate gets the failure MissingURL on the main queue.
  void downloadWithURL(const std::optional<ns::URL>& url, std::shared_ptr<WebImageManagerDelegate> delegate,
                       ns::Value userInfo = nullptr);
  // Drops every pending download whose delegate has this identity: no callback arrives for it.
  void cancelForDelegate(const void* identity);

  // Forgets the picture stored under the URL, in memory and on disk, so that the next load
  // downloads it afresh (a picture that changes under the same URL).
  void removeImageForURL(const ns::URL& url);
  // Empties the memory cache, as the platform does when memory runs low; the disk keeps its entries.
  void clearMemory();
  // Downloads whose delegate is still held.
  std::size_t pendingDownloadCount() const { return pending_.size(); }

  // The disk file of a URL's absolute string.
  static std::filesystem::path diskPathForKey(std::string_view key);

private:
  struct Pending {
    const void* identity = nullptr;
    std::shared_ptr<WebImageManagerDelegate> delegate;
    ns::Value userInfo;
    std::shared_ptr<ns::URLTask> task;
  };
  struct Outcome {
    std::shared_ptr<ui::Image> image;
    DownloadFailure failure;
  };
  // What the jobs of one download share, off the main thread.
  struct Job;
  static void lookOnDisk(const std::shared_ptr<Job>& job);
  static void fetch(const std::shared_ptr<Job>& job);
  static void fetched(const std::shared_ptr<Job>& job, ns::URLResponse response);
  static void decodeFetched(const std::shared_ptr<Job>& job, std::string body);
  static void deliver(const std::shared_ptr<Job>& job, Outcome outcome);
  void finish(std::uint64_t id, const Outcome& outcome);

  std::shared_ptr<MemoryCache> memory_;
  std::shared_ptr<DiskCache> disk_;
  std::shared_ptr<DecodeLane> decodes_;
  std::map<std::uint64_t, Pending> pending_;
  std::uint64_t nextId_ = 1;
};

}  // namespace imagecache
