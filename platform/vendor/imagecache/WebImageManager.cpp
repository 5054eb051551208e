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
#include "platform/vendor/imagecache/MemoryCache.h"
#include "platform/vendor/imagecache/Picture.h"

namespace imagecache {

namespace {

// Images here carry no pixels, so an entry is small; the bound only stops endless growth.
constexpr std::size_t kMemoryEntries = 512;
constexpr double kDownloadTimeoutSeconds = 60.0;

std::shared_ptr<ui::Image> imageOfBytes(std::string_view bytes, const std::string& key, PictureError& error) {
  DecodedPicture decoded = decodePicture(bytes);
  error = decoded.error;
  return decoded.picture ? imageOfPicture(*decoded.picture, key) : nullptr;
}

}  // namespace

WebImageManager& WebImageManager::sharedManager() {
  static ns::SingletonHolder<WebImageManager> holder;
  return holder.get();
}

WebImageManager::WebImageManager() : memory_(std::make_shared<MemoryCache>(kMemoryEntries)) {}

WebImageManager::~WebImageManager() {
  for (auto& [id, pending] : pending_) pending.task->cancel();
}

std::filesystem::path WebImageManager::diskPathForKey(std::string_view key) {
  return ns::cachesDirectory() / "ImageCache" / ns::sha256Hex(key);
}

std::shared_ptr<ui::Image> WebImageManager::imageWithURL(const std::optional<ns::URL>& url) {
  if (!url) return nullptr;
  const std::string& key = url->absoluteString();
  if (auto image = memory_->get(key)) return image;
  auto bytes = ns::readFile(diskPathForKey(key));
  if (!bytes) return nullptr;
  PictureError error;
  auto image = imageOfBytes(*bytes, key, error);
  if (image) memory_->put(key, image);
  return image;
}

void WebImageManager::removeImageForURL(const ns::URL& url) {
  const std::string& key = url.absoluteString();
  memory_->remove(key);
  std::error_code ignored;
  std::filesystem::remove(diskPathForKey(key), ignored);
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
  ns::dispatchGlobal(
      [weakSelf, id, url = *url, task, memory = memory_, diskPath = diskPathForKey(url->absoluteString())] {
        Outcome outcome = fetch(url, *task, *memory, diskPath);
        ns::dispatchMain([weakSelf, id, outcome = std::move(outcome)] {
          if (auto self = weakSelf.lock()) self->finish(id, outcome);
        });
      });
}

WebImageManager::Outcome WebImageManager::fetch(const ns::URL& url, const ns::URLTask& task, MemoryCache& memory,
                                                const std::filesystem::path& diskPath) {
  ns::URLRequest request;
  request.url = url.absoluteString();
  request.timeout = kDownloadTimeoutSeconds;
  request.maxBodyBytes = kMaxPictureBytes;
  ns::URLResponse response = ns::URLLoader::send(request, &task);
  if (response.error.code == ns::URLErrorCode::ResponseTooLarge) {
    return {nullptr,
            {DownloadError::TooLarge, "the picture is larger than " + std::to_string(kMaxPictureBytes) + " bytes"}};
  }
  if (response.error) return {nullptr, {DownloadError::Transport, response.error.description}};
  if (response.statusCode < 200 || response.statusCode > 299) {
    return {nullptr, {DownloadError::Status, "HTTP status " + std::to_string(response.statusCode)}};
  }
  PictureError error;
  auto image = imageOfBytes(response.body, url.absoluteString(), error);
  if (error == PictureError::TooLarge) {
    return {nullptr,
            {DownloadError::TooLarge, "the picture has more than " + std::to_string(kMaxPicturePixels) + " pixels"}};
  }
  if (!image) return {nullptr, {DownloadError::NotAPicture, "the body is not a picture"}};
  memory.put(url.absoluteString(), image);
  if (!ns::writeFileAtomically(diskPath, response.body)) {
    ns::log(ns::LogLevel::Warning, "***WebImageManager: could not store " + diskPath.filename().string());
  }
  return {std::move(image), {}};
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
