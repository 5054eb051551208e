/*
 * Stands for a friend known by an id and a name, and serves their pictures. Picture links come
 * from the "facebookGraphBaseUrl" setting. The square picture is looked for first in the shared
 * image cache, then in a file under Documents/images, and otherwise fetched. The fetch has three
 * steps: a query for the "pic_crop" square, then the download, then a crop done on a background
 * queue. The cropped picture goes to the cache and the file as JPEG, and a notification carrying
 * the id announces it. While the fetch runs, the getters return nothing, so callers wait for that
 * notification and then ask again.
 */
#include "Classes/session/FacebookFriend.h"

#include <algorithm>
#include <cmath>

#include "Classes/api/ZMRequest.h"
#include "Classes/session/ZMFacebookImageCache.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URLLoader.h"
#include "platform/vendor/imagecache/Picture.h"

std::shared_ptr<FacebookFriend> FacebookFriend::initWithId(std::optional<std::string> facebookId,
                                                           std::optional<std::string> name) {
  auto person = std::make_shared<FacebookFriend>();
  person->facebookId_ = std::move(facebookId);
  person->name_ = std::move(name);
  return person;
}

// Only a non-empty run of ASCII digits passes: "12345" does, while "12a", "" and a missing id do
// not. This check lets the id go into file names and the query text unescaped.
bool FacebookFriend::isValidFacebookId(const std::optional<std::string>& facebookId) {
  return facebookId && !facebookId->empty() &&
         std::all_of(facebookId->begin(), facebookId->end(), [](char c) { return c >= '0' && c <= '9'; });
}

// For id "42" this gives base + "/42/picture", and with large also "type=large". An invalid id
// gives no URL at all.
std::optional<ns::URL> FacebookFriend::pictureUrl(bool large) const {
  if (!isValidFacebookId(facebookId_)) return std::nullopt;
  ns::UrlBuilder url(ns::Settings::string("facebookGraphBaseUrl"));
  url.segment(*facebookId_).path("/picture");
  if (large) url.query("type", "large");
  return url.url();
}

std::optional<ns::URL> FacebookFriend::headshotUrl() const {
  // Logs even when there is no id, printing an empty value.
  ns::log("Faceobok ID: " + facebookId_.value_or(""));
  return pictureUrl(false);
}

std::optional<ns::URL> FacebookFriend::largeImageUrl() const { return pictureUrl(true); }

std::string FacebookFriend::squareImageCacheKey() const { return "profile_square_image_" + facebookId_.value_or(""); }

namespace {

// The folder of the friends' pictures, opened once a run: what writes killed half-way left in it
// goes before this run writes a picture.
struct PicturesFolder {
  // The constructor runs once per run through the singleton, so leftovers of interrupted writes
  // are removed before the first picture is written.
  ns::Path path = ns::ensureDirectory(ns::documentsDirectory() / "images");
  PicturesFolder() { ns::removeInterruptedWritesIn(path); }
};

ns::Path picturesFolder() {
  static ns::SingletonHolder<PicturesFolder> holder;
  // Ensured again on every call, so a folder deleted during the run is created anew.
  return ns::ensureDirectory(holder.shared()->path);
}

}  // namespace

// The id is dereferenced without a check, so every caller must have passed isValidFacebookId
// first.
ns::Path FacebookFriend::prepareSquareImagePath() const {
  const ns::Path folder = picturesFolder();
  ns::Path path = folder / (*facebookId_ + "_square.jpg");
  ns::log("image path: " + path.string());
  return path;
}

// Lookup order is memory cache, then the file on disk, then the network. A null return means a
// fetch may now be running and kFacebookSquareImageReadyNotification will follow.
std::shared_ptr<ui::Image> FacebookFriend::getSquareProfileImage() {
  if (!isValidFacebookId(facebookId_)) return nullptr;
  auto& cache = ZMFacebookImageCache::sharedInstance();
  if (auto image = cache.objectForKey(squareImageCacheKey())) return image;
  const auto path = prepareSquareImagePath();
  if (auto bytes = ns::readFile(path)) {
    // Only the header is read here, on the caller's (main) thread: the file is our own JPEG, and
    // an image keeps no more than its size.
    imagecache::PictureSize size;
    if (imagecache::readPictureHeader(*bytes, size) == imagecache::PictureError::None) {
      auto image = imagecache::imageOfSize(size);
      // Cached, so the next call for this friend does not read the file again.
      cache.setObject(image, squareImageCacheKey());
      return image;
    }
    // A damaged file is fetched again; the new one replaces it.
  }
  requestSquareImage();
  return nullptr;
}

std::optional<ns::URL> FacebookFriend::getSquareImageUrl() {
  if (!isValidFacebookId(facebookId_)) return std::nullopt;
  const auto path = prepareSquareImagePath();
  if (ns::isRegularFile(path)) {
    std::string url = "file://";
    for (const auto& part : path.relative_path()) url += "/" + ns::escapePathSegment(part.string());
    return ns::URL::parse(url);
  }
  requestSquareImage();
  return std::nullopt;
}

void FacebookFriend::requestSquareImage() {
  // Allows one query at a time per friend object. The flag clears as soon as the query answers,
  // either way, before the picture download ends, so a call in that gap can start a second query.
  if (isRequesting_) return;
  // The id is digits only (checked by the callers), so it goes into the query as it is.
  auto request = ZMRequest::requestWithAbsoluteURL(
      ns::URL::parse(ns::UrlBuilder(ns::Settings::string("facebookGraphBaseUrl")).path("/fql").string() +
                     "?q=SELECT+pic_crop+FROM+profile+WHERE+id=" + *facebookId_));
  if (!request) {
    ns::log("Fetching FB image failed...");
    return;
  }
  request->setReturnFullResultInSuccessBlock(true);
  isRequesting_ = true;
  // Holding self keeps the friend alive until the query answers, even if nothing else refers to
  // it.
  auto self = shared_from_this();
  // Fire and forget: the friend's picture arrives whatever screen asked for it.
  request
      ->startAsyncWithCompletion(
          [self](const ns::Value& reply) {
            self->isRequesting_ = false;
            self->handleResponseAsync(reply);
          },
          [self](const zarn::Error&) {
            ns::log("Fetching FB image failed...");
            self->isRequesting_ = false;
          })
      .detach();
}

namespace {

struct CropSquare {
  std::int64_t left, top, right, bottom;
};

// The square of a "pic_crop" in pixels, its fractions held to 0..1; nothing when the declared
// picture is not one the decode budget could hold, so that no sum of its sides can overflow.
std::optional<CropSquare> cropSquareOf(const ns::Value& crop) {
  const auto number = [&](std::string_view key) {
    // Each value is rounded through float before use, so the sums below work on single-precision
    // numbers.
    return static_cast<double>(static_cast<float>(ns::doubleForKey(crop, key)));
  };
  const auto fraction = [&](std::string_view key) {
    const double value = number(key);
    // A non-finite fraction counts as 0, and the others are held to the range, so 1.3 becomes 1
    // and -0.2 becomes 0.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
  };
  const double width = number("width"), height = number("height");
  // Rejects non-finite or non-positive sides and any picture whose pixel bytes would pass the
  // decode budget. The later subtractions of sides therefore stay within range.
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0 ||
      width * height * imagecache::kBytesPerPixel > static_cast<double>(imagecache::kDecodeBudgetBytes)) {
    return std::nullopt;
  }
  // Example: width 200, height 100, left 0.25, right 0.75, top 0, bottom 1 gives the square 50, 0,
  // 150, 100.
  return CropSquare{std::llround(width * fraction("left")), std::llround(height * fraction("top")),
                    std::llround(width * fraction("right")), std::llround(height * fraction("bottom"))};
}

}  // namespace

void FacebookFriend::handleResponseAsync(const ns::Value& reply) {
  if (!isValidFacebookId(facebookId_)) return;
  const ns::Value* data = ns::member(reply, "data");
  // Only the first element of "data" is read. A missing, non-array or empty member ends the fetch
  // silently.
  if (!data || !data->is_array() || data->empty()) return;
  const ns::Value* crop = ns::member(data->front(), "pic_crop");
  if (!crop || !crop->is_object()) return;
  const std::string uri = ns::stringForKey(*crop, "uri").value_or("");
  if (uri.empty()) return;
  const auto url = ns::URL::parse(uri);
  if (!url || !url->isHttp()) {
    ns::log("***FacebookFriend: picture not loaded from a URL that is not http or https");
    return;
  }
  const auto square = cropSquareOf(*crop);
  if (!square) {
    ns::log("***FacebookFriend: picture not loaded for a crop larger than any picture");
    return;
  }
  // An empty or inverted square stops here, for example left 0.5 with right 0.5.
  if (square->right <= square->left || square->bottom <= square->top) return;

  // The download holds no worker while it waits; only the crop and the file go to one.
  ns::URLRequest request;
  request.url = url->absoluteString();
  // Caps the body, so an oversized reply never reaches the decoder whole.
  request.maxBodyBytes = imagecache::kMaxPictureBytes;
  ns::URLLoader::startAsync(std::move(request), ns::URLTask::create(),
                            [self = shared_from_this(), square = *square](ns::URLResponse response) {
                              // A transport error or a non-2xx status drops the picture silently.
                              // isRequesting_ is already false, so a later getter call fetches
                              // again.
                              if (response.error || response.statusCode < 200 || response.statusCode > 299) return;
                              ns::dispatchGlobal([self, square, body = std::move(response.body)] {
                                // Width and height are the differences of the edges: the example
                                // square 50..150 by 0..100 becomes 100 by 100 at 50, 0.
                                self->storeSquare(body, square.left, square.top, square.right - square.left,
                                                  square.bottom - square.top);
                              });
                            });
}

void FacebookFriend::storeSquare(const std::string& pictureBytes, std::int64_t left, std::int64_t top,
                                 std::int64_t width, std::int64_t height) {
  const auto picture = imagecache::decodePicture(pictureBytes).picture;
  if (!picture) return;
  const std::string jpeg = imagecache::encodeJpeg(imagecache::cropPicture(*picture, left, top, width, height), 100);
  if (jpeg.empty()) return;
  // The cache receives a decode of the JPEG just written, so memory and the file hold the same
  // pixels. Because the cache is set before the file write, a failed write still leaves the
  // picture in memory but posts no notification.
  if (auto decoded = imagecache::decodePicture(jpeg); decoded.picture) {
    ZMFacebookImageCache::sharedInstance().setObject(imagecache::imageOfPicture(*decoded.picture),
                                                     squareImageCacheKey());
  }
  if (!ns::writeFileAtomically(prepareSquareImagePath(), jpeg)) return;
  // Posted from the background queue, with this friend as sender and the id as payload.
  ns::NotificationCenter::defaultCenter().post(kFacebookSquareImageReadyNotification, this, nullptr,
                                               std::any(*facebookId_));
}
