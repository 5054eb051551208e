/*
 * Picks a decoder from the leading bytes, checks the header's decoded size against the budget, and
 * reserves a budget share before any pixel buffer exists. The decoded picture then keeps only its
 * pixels' share. Cropping clamps every number to the picture before copying rows, and encoding
 * checks that the buffer matches the size.
 */
#include "platform/vendor/imagecache/Picture.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/vendor/imagecache/PictureCodecs.h"

namespace imagecache {

namespace {

// The leading bytes that name each format.
constexpr std::string_view kJpegSignature("\xFF\xD8\xFF", 3);
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// Sides beyond any picture's: crop numbers are held inside them before any sum.
constexpr std::int64_t kSideBound = std::int64_t{1} << 32;

}  // namespace

PictureFormat pictureFormatOf(std::string_view bytes) {
  if (bytes.starts_with(kJpegSignature)) return PictureFormat::JPEG;
  if (bytes.starts_with(kPngSignature)) return PictureFormat::PNG;
  return PictureFormat::Unknown;
}

PictureError readPictureHeader(std::string_view bytes, PictureSize& size) {
  PictureSize read;
  bool readable = false;
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::JPEG:
      readable = readJpegHeader(bytes, read);
      break;
    case PictureFormat::PNG:
      readable = readPngHeader(bytes, read);
      break;
    case PictureFormat::Unknown:
      break;
  }
  // A failed header read, including an unknown format, counts as not a picture.
  if (!readable) return PictureError::NotAPicture;
  if (read.decodedBytes > kDecodeBudgetBytes) return PictureError::TooLarge;
  size = read;
  return PictureError::None;
}

DecodedPicture decodePicture(std::string_view bytes) {
  PictureSize size;
  if (PictureError error = readPictureHeader(bytes, size); error != PictureError::None) return {{}, error};
  // May block until earlier pictures give back room; an empty result means it never fits.
  auto share = BudgetShare::reserve(size.decodedBytes);
  if (!share) return {{}, PictureError::TooLarge};

  const std::uint64_t pixelBytes = std::uint64_t(size.width) * std::uint64_t(size.height) * kBytesPerPixel;
  Picture picture;
  picture.width = size.width;
  picture.height = size.height;
  picture.rgb.assign(pixelBytes, '\0');
  picture.tally = PixelTally(pixelBytes);
  countDecode();
  auto* rgb = reinterpret_cast<unsigned char*>(picture.rgb.data());
  // Unknown formats were refused above, so anything not JPEG here is PNG.
  const bool decoded = pictureFormatOf(bytes) == PictureFormat::JPEG ? decodeJpegPixels(bytes, size, rgb)
                                                                     : decodePngPixels(bytes, size, rgb);
  // The reserved share goes back when `share` is destroyed on this early return.
  if (!decoded) return {{}, PictureError::NotAPicture};
  share->shrinkTo(pixelBytes);  // what the decoder needed beside the pixels is free again
  picture.share = std::move(*share);
  return {std::move(picture), PictureError::None};
}

Picture cropPicture(const Picture& picture, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  // Bounding to 2^32 first keeps x + width and y + height far inside 64 bits.
  const auto bounded = [](std::int64_t v) { return std::clamp(v, -kSideBound, kSideBound); };
  x = bounded(x);
  y = bounded(y);
  width = std::clamp<std::int64_t>(width, 0, kSideBound);
  height = std::clamp<std::int64_t>(height, 0, kSideBound);
  const std::int64_t pictureWidth = picture.width, pictureHeight = picture.height;
  const std::int64_t left = std::clamp<std::int64_t>(x, 0, pictureWidth);
  const std::int64_t top = std::clamp<std::int64_t>(y, 0, pictureHeight);
  // A 100 by 50 picture with x -10 and width 30 gives left 0 and right 20, so the crop is 20 wide.
  const std::int64_t right = std::clamp<std::int64_t>(x + width, left, pictureWidth);
  const std::int64_t bottom = std::clamp<std::int64_t>(y + height, top, pictureHeight);
  Picture crop;
  const std::uint64_t expected = std::uint64_t(pictureWidth) * std::uint64_t(pictureHeight) * kBytesPerPixel;
  // A buffer that does not match the size, or an empty rectangle, gives an empty crop instead of a
  // read past the end.
  if (right == left || bottom == top || picture.rgb.size() != expected) return crop;
  crop.width = static_cast<int>(right - left);
  crop.height = static_cast<int>(bottom - top);
  const std::size_t rowBytes = static_cast<std::size_t>(crop.width) * kBytesPerPixel;
  crop.rgb.reserve(rowBytes * static_cast<std::size_t>(crop.height));
  for (std::int64_t row = top; row < bottom; ++row) {
    // Each row starts at (row * pictureWidth + left) * 3 bytes into the source.
    const auto start = static_cast<std::size_t>((row * pictureWidth + left) * kBytesPerPixel);
    crop.rgb.append(picture.rgb, start, rowBytes);
  }
  return crop;
}

std::string encodeJpeg(const Picture& picture, int quality) {
  // The max keeps negative sides from wrapping when cast to unsigned.
  const std::uint64_t expected =
      std::uint64_t(std::max(picture.width, 0)) * std::uint64_t(std::max(picture.height, 0)) * kBytesPerPixel;
  if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() != expected) return {};
  std::string jpeg;
  // Quality 0 becomes 1 and 150 becomes 100.
  if (!encodeJpegPixels(picture, std::clamp(quality, 1, 100), jpeg)) return {};
  return jpeg;
}

std::shared_ptr<ui::Image> imageOfSize(const PictureSize& size, std::string name) {
  // One pixel becomes one point, at scale 1.
  return ui::Image::imageWithSize({static_cast<ui::Float>(size.width), static_cast<ui::Float>(size.height)}, 1,
                                  std::move(name));
}

std::shared_ptr<ui::Image> imageOfPicture(const Picture& picture, std::string name) {
  return imageOfSize({picture.width, picture.height}, std::move(name));
}

}  // namespace imagecache
