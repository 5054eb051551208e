// Pictures from the web: any bytes decode to a picture whose pixels are all there, or to an error.
// What decodes fits the decode budget, crops to any rectangle, and survives a JPEG round trip.

#include <algorithm>

#include "platform/vendor/imagecache/Picture.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using zarn::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarn::fuzz::preparePrivateHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = zarn::fuzz::text(data, size);
  imagecache::PictureSize header;
  const imagecache::PictureError headerError = imagecache::readPictureHeader(bytes, header);
  imagecache::DecodedPicture decoded = imagecache::decodePicture(bytes);
  if (!decoded.picture) {
    require(decoded.error != imagecache::PictureError::None, "a refusal says why");
    return 0;
  }
  const imagecache::Picture& picture = *decoded.picture;
  require(headerError == imagecache::PictureError::None, "what decodes has a readable header");
  require(picture.width == header.width && picture.height == header.height, "the header's size is the picture's");
  require(header.decodedBytes <= imagecache::kDecodeBudgetBytes, "what decodes fits the budget");
  require(picture.rgb.size() == std::size_t(picture.width) * std::size_t(picture.height) * imagecache::kBytesPerPixel,
          "every pixel is there");

  // A rectangle from the input's first bytes, any numbers: the crop stays inside the picture.
  const auto number = [&](std::size_t at) -> std::int64_t {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < 8 && at + i < size; ++i) value = (value << 8) | data[at + i];
    return value;
  };
  const imagecache::Picture crop = imagecache::cropPicture(picture, number(0), number(8), number(16), number(24));
  require(crop.width <= picture.width && crop.height <= picture.height, "a crop stays inside the picture");
  require(crop.rgb.size() == std::size_t(crop.width) * std::size_t(crop.height) * imagecache::kBytesPerPixel,
          "a crop has every pixel");

  const imagecache::Picture small = imagecache::cropPicture(picture, 0, 0, 64, 64);
  decoded.picture.reset();  // its share of the budget goes back before the next decode
  const std::string jpeg = imagecache::encodeJpeg(small, 90);
  require(!jpeg.empty(), "a picture encodes");
  const imagecache::DecodedPicture again = imagecache::decodePicture(jpeg);
  require(again.picture && again.picture->width == small.width && again.picture->height == small.height,
          "the JPEG decodes to the same size");
  return 0;
}
