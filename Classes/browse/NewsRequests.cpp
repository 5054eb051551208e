/*
 * Fetches one article picture synchronously with a 30 s timeout, for callers already off the main
 * thread.
 */
#include "Classes/browse/NewsRequests.h"

#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"
#include "platform/ui/Image.h"
#include "platform/vendor/imagecache/Picture.h"

namespace news {

namespace {

constexpr double kDownloadTimeout = 30;

}  // namespace

std::shared_ptr<ui::Image> downloadPicture(const ns::URL& url) {
  ns::URLRequest request;
  request.url = url.absoluteString();
  request.timeout = kDownloadTimeout;
  const ns::URLResponse response = ns::URLLoader::send(request);
  // A transport error, or any status outside 200 to 299 (such as 304 or 404), gives null, and so
  // does a body whose header does not read as a picture.
  if (response.error || response.statusCode < 200 || response.statusCode > 299) return nullptr;
  imagecache::PictureSize size;
  if (imagecache::readPictureHeader(response.body, size) != imagecache::PictureError::None) return nullptr;
  // The image is made at scale 1 from the header's width and height, keyed by the URL's absolute
  // string.
  return ui::Image::imageWithSize(ui::Size(size.width, size.height), 1, url.absoluteString());
}

}  // namespace news
