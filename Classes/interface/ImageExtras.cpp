/*
 * Works out the geometry to scale and crop an image, and runs a one-shot fetch through the shared
 * web image cache. In that fetch a RemoteImageFetchDelegate passes the download's result to the
 * caller's callback.
 */
#include "Classes/interface/ImageExtras.h"

#include <algorithm>

#include "platform/foundation/Log.h"

namespace zarn {

std::shared_ptr<ScaledImage> imageByScalingAndCroppingForSize(const std::shared_ptr<ui::Image>& image, ui::Size size) {
  if (!image || !image->hasContents() || size.width <= 0 || size.height <= 0) {
    ns::log("could not scale image");
    return nullptr;
  }
  const ui::Size source = image->size();
  ui::Rect drawing{0, 0, size.width, size.height};
  // When the sizes are equal, the drawing rect stays the full canvas with no scaling.
  if (source.width != size.width || source.height != size.height) {
    const double widthFactor = size.width / source.width;
    const double heightFactor = size.height / source.height;
    // The larger factor makes the image cover both sides, so one axis overflows and is centred.
    // For example, a 200 x 100 image into 100 x 100 gives factors 0.5 and 1.0 and scale 1.0, so it
    // is drawn 200 x 100 at x = -50.
    const double scale = std::max(widthFactor, heightFactor);
    drawing.size = {source.width * scale, source.height * scale};
    if (widthFactor > heightFactor) {
      drawing.origin.y = (size.height - drawing.size.height) / 2;
    } else if (heightFactor > widthFactor) {
      drawing.origin.x = (size.width - drawing.size.width) / 2;
    }
  }
  return std::make_shared<ScaledImage>(image, size, drawing);
}

void imageFromWeb(const std::optional<ns::URL>& url, std::function<void(std::shared_ptr<ui::Image>)> finished) {
  auto& manager = imagecache::WebImageManager::sharedManager();
  if (auto image = manager.imageWithURL(url)) {
    if (finished) finished(std::move(image));
    return;
  }
  auto delegate = std::make_shared<RemoteImageFetchDelegate>();
  // The callback is moved into a local before the call, so it is destroyed when that call returns.
  delegate->setFinished([copy = std::move(finished)](std::shared_ptr<ui::Image> image) mutable {
    auto block = std::move(copy);
    if (block) block(std::move(image));
  });
  manager.downloadWithURL(url, std::move(delegate));
}

}  // namespace zarn

void RemoteImageFetchDelegate::webImageManagerDidFinishWithImageAndUserInfo(const std::shared_ptr<ui::Image>& image,
                                                                            const ns::Value& userInfo) {
  if (finished_) finished_(image);
}

void RemoteImageFetchDelegate::webImageManagerDidFailWithError(const imagecache::DownloadFailure& failure) {
  // A failed download reaches the callback as a null image, so the callback must handle no
  // picture.
  if (finished_) finished_(nullptr);
}
