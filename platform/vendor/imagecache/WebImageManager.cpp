#include "platform/vendor/imagecache/WebImageManager.h"

#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/URLLoader.h"
#include "platform/ui/Image.h"
#include "platform/vendor/imagecache/DecodeLane.h"
#include "platform/vendor/imagecache/DiskCache.h"
#include "platform/vendor/imagecache/MemoryCache.h"
#include "platform/vendor/imagecache/Picture.h"

namespace imagecache {

namespace {

// Images here carry no pixels, so an entry is small; the bound only stops endless growth.
constexpr std::size_t kMemoryEntries = 512;
constexpr double kDownloadTimeoutSeconds = 60.0;
constexpr std::size_t kDecodesAtOnce = 2;

std::filesystem::path cacheFolder() { return ns::cachesDirectory() / "ImageCache"; }

}  // namespace

struct WebImageManager::Job {
  std::weak_ptr<WebImageManager> manager;
  std::uint64_t id = 0;
  ns::URL url;
  std::shared_ptr<ns::URLTask> task;
  std::shared_ptr<MemoryCache> memory;
  std::shared_ptr<DiskCache> disk;
  std::shared_ptr<DecodeLane> decodes;

  const std::string& key() const { return url.absoluteString(); }
};

WebImageManager& WebImageManager::sharedManager() {
  static ns::SingletonHolder<WebImageManager> holder;
  return holder.get();
}

WebImageManager::WebImageManager()
    : memory_(std::make_shared<MemoryCache>(kMemoryEntries)),
      disk_(std::make_shared<DiskCache>(cacheFolder())),
      decodes_(std::make_shared<DecodeLane>(kDecodesAtOnce)) {}

WebImageManager::~WebImageManager() {
  for (auto& [id, pending] : pending_) pending.task->cancel();
}

std::filesystem::path WebImageManager::diskPathForKey(std::string_view key) {
  return cacheFolder() / ns::sha256Hex(key);
}

std::shared_ptr<ui::Image> WebImageManager::imageWithURL(const std::optional<ns::URL>& url) {
  return url ? memory_->get(url->absoluteString()) : nullptr;
}

void WebImageManager::removeImageForURL(const ns::URL& url) {
  const std::string& key = url.absoluteString();
  memory_->remove(key);
  disk_->remove(key);
}

void WebImageManager::downloadWithURL(const std::optional<ns::URL>& url,
                                      std::shared_ptr<WebImageManagerDelegate> delegate, ns::Value userInfo) {
  NS_ASSERT_MAIN_THREAD();
  if (!delegate) return;
  const std::uint64_t id = nextId_++;
  auto task = ns::URLTask::create();
  pending_[id] = Pending{delegate->delegateIdentity(), std::move(delegate), std::move(userInfo), task};
  std::weak_ptr<WebImageManager> weakSelf = weak_from_this();
  if (!url) {
    ns::dispatchMain([weakSelf, id] {
      if (auto self = weakSelf.lock()) self->finish(id, {nullptr, {DownloadError::MissingURL, "no URL"}});
    });
    return;
  }
  auto job = std::make_shared<Job>(Job{weakSelf, id, *url, task, memory_, disk_, decodes_});
  decodes_->submit([job] { lookOnDisk(job); });
}

// On the decode lane: a picture kept on disk is decoded there; anything else is fetched.
void WebImageManager::lookOnDisk(const std::shared_ptr<Job>& job) {
  if (job->task->isCancelled()) return;
  // The views of one screen often ask for the same picture at once (a prefetch and its tile): a
  // download that another one of the same URL brought into memory meanwhile reads and decodes
  // nothing again.
  if (auto image = job->memory->get(job->key())) return deliver(job, {std::move(image), {}});
  if (auto bytes = job->disk->read(job->key())) {
    DecodedPicture decoded = decodePicture(*bytes);
    if (decoded.picture) {
      auto image = imageOfPicture(*decoded.picture, job->key());
      return deliver(job, {std::move(image), {}});
    }
    if (decoded.error == PictureError::NotAPicture) job->disk->remove(job->key());  // damaged: fetched again
  }
  fetch(job);
}

// The transfer runs on the network thread, so that a slow picture holds no worker: requests
// started after it never queue behind it.
void WebImageManager::fetch(const std::shared_ptr<Job>& job) {
  ns::URLRequest request;
  request.url = job->key();
  request.timeout = kDownloadTimeoutSeconds;
  request.maxBodyBytes = kMaxPictureBytes;
  ns::URLLoader::startAsync(std::move(request), job->task,
                            [job](ns::URLResponse response) { fetched(job, std::move(response)); });
}

void WebImageManager::fetched(const std::shared_ptr<Job>& job, ns::URLResponse response) {
  if (job->task->isCancelled()) return;
  if (response.error.code == ns::URLErrorCode::ResponseTooLarge) {
    return deliver(
        job, {nullptr,
              {DownloadError::TooLarge, "the picture is larger than " + std::to_string(kMaxPictureBytes) + " bytes"}});
  }
  if (response.error) return deliver(job, {nullptr, {DownloadError::Transport, response.error.description}});
  if (response.statusCode < 200 || response.statusCode > 299) {
    return deliver(job, {nullptr, {DownloadError::Status, "HTTP status " + std::to_string(response.statusCode)}});
  }
  job->decodes->submit([job, body = std::move(response.body)]() mutable { decodeFetched(job, std::move(body)); });
}

// On the decode lane.
void WebImageManager::decodeFetched(const std::shared_ptr<Job>& job, std::string body) {
  if (job->task->isCancelled()) return;
  DecodedPicture decoded = decodePicture(body);
  if (decoded.error == PictureError::TooLarge) {
    return deliver(job, {nullptr,
                         {DownloadError::TooLarge,
                          "the picture takes more than " + std::to_string(kDecodeBudgetBytes) + " bytes decoded"}});
  }
  if (!decoded.picture) return deliver(job, {nullptr, {DownloadError::NotAPicture, "the body is not a picture"}});
  auto image = imageOfPicture(*decoded.picture, job->key());
  decoded.picture.reset();
  job->disk->write(job->key(), body);
  deliver(job, {std::move(image), {}});
}

// The picture enters the memory cache on the main thread, in the same turn its delegate hears of
// it: a view that asks the cache while the download is still on its way then always gets the
// placeholder and the later delivery, never a picture that slipped in between two main turns.
void WebImageManager::deliver(const std::shared_ptr<Job>& job, Outcome outcome) {
  ns::dispatchMain([job, manager = job->manager, id = job->id, outcome = std::move(outcome)] {
    if (outcome.image) job->memory->put(job->key(), outcome.image);
    if (auto self = manager.lock()) self->finish(id, outcome);
  });
}

void WebImageManager::finish(std::uint64_t id, const Outcome& outcome) {
  NS_ASSERT_MAIN_THREAD();
  auto found = pending_.find(id);
  if (found == pending_.end()) return;  // cancelled
  Pending pending = std::move(found->second);
  pending_.erase(found);
  if (outcome.image) {
    pending.delegate->webImageManagerDidFinishWithImageAndUserInfo(outcome.image, pending.userInfo);
    pending.delegate->webImageManagerDidFinishWithImage(outcome.image);
  } else {
    pending.delegate->webImageManagerDidFailWithError(outcome.failure);
  }
}

void WebImageManager::cancelForDelegate(const void* identity) {
  NS_ASSERT_MAIN_THREAD();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.identity == identity) {
      it->second.task->cancel();
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

void WebImageManager::clearMemory() { memory_->clear(); }

}  // namespace imagecache
