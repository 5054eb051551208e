#pragma once
// Pictures from the web: decoding, cropping and JPEG encoding of 8-bit RGB pixels.
//
// A body is a picture when stb_image decodes it whole. Its size is read from the header first, and
// a picture of more than kMaxPicturePixels pixels is refused before any pixel is decoded, so that a
// small file cannot claim gigabytes of memory.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Image;
}

namespace imagecache {

// 4096 x 4096: above every picture the service and Facebook hand out.
inline constexpr long long kMaxPicturePixels = 4096LL * 4096LL;
// The most bytes a picture download may bring.
inline constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;

enum class PictureError { None, NotAPicture, TooLarge };

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Pixels as 8-bit RGB, rows from the top, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;
};

struct DecodedPicture {
  std::optional<Picture> picture;
  PictureError error = PictureError::None;
};

// The size the header declares: NotAPicture when there is no readable header, TooLarge above the cap.
PictureError readPictureHeader(std::string_view bytes, PictureSize& size);
DecodedPicture decodePicture(std::string_view bytes);

// The part of `picture` inside the rectangle, cut to the picture; an empty picture when nothing is left.
Picture cropPicture(const Picture& picture, int x, int y, int width, int height);
// Baseline JPEG at `quality` 1 to 100; empty when the picture is empty or encoding fails.
std::string encodeJpeg(const Picture& picture, int quality);

// The headless image of a decoded picture: its pixel size in points at scale 1, named `name`.
std::shared_ptr<ui::Image> imageOfPicture(const Picture& picture, std::string name = {});

}  // namespace imagecache
