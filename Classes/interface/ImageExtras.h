#pragma once
// Image helpers: a scale-and-crop that fills a size, and a one-shot fetch of a web picture.

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/URL.h"
#include "platform/ui/Image.h"
#include "platform/vendor/imagecache/WebImageManager.h"

namespace zarn {

// An image made by drawing `source` into `drawingRect` of a new canvas of the image's size at
// scale 1. Nothing is rasterised: the drawing is kept as these two values.
class ScaledImage : public ui::Image {
public:
  ScaledImage(std::shared_ptr<ui::Image> source, ui::Size size, ui::Rect drawingRect)
      : ui::Image(source->name(), size, 1), source_(std::move(source)), drawingRect_(drawingRect) {}
  const std::shared_ptr<ui::Image>& sourceImage() const { return source_; }
  ui::Rect drawingRect() const { return drawingRect_; }

private:
  std::shared_ptr<ui::Image> source_;
  ui::Rect drawingRect_;
};

// The image scaled to fill `size` and cropped at its centre: drawn at the scaled size, centred
// along the axis that overflows. Nothing (with the log line "could not scale image") when there is
// no image, or the image or the size is empty.
std::shared_ptr<ScaledImage> imageByScalingAndCroppingForSize(const std::shared_ptr<ui::Image>& image, ui::Size size);

// Hands the picture at `url` to `finished` exactly once: at once when the image cache holds it,
// else on the main thread after its download, or with nothing when the download fails.
void imageFromWeb(const std::optional<ns::URL>& url, std::function<void(std::shared_ptr<ui::Image>)> finished);

}  // namespace zarn

// The image cache's delegate of a one-shot fetch: calls `finished` with the picture, or with
// nothing when the download fails.
class RemoteImageFetchDelegate : public imagecache::WebImageManagerDelegate {
public:
  using Finished = std::function<void(std::shared_ptr<ui::Image>)>;

  const Finished& finished() const { return finished_; }
  void setFinished(Finished finished) { finished_ = std::move(finished); }

  void webImageManagerDidFinishWithImageAndUserInfo(const std::shared_ptr<ui::Image>& image,
                                                    const ns::Value& userInfo) override;
  void webImageManagerDidFailWithError(const imagecache::DownloadFailure& failure) override;

private:
  Finished finished_;
};
