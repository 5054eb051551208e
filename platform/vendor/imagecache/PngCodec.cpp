// PNG through libpng's simplified interface, which handles libpng's errors itself and reads into
// our buffer as 8-bit RGB: palettes and grey expanded, 16-bit samples reduced to 8, alpha composed
// onto black. libpng keeps its own limits (at most 1,000,000 pixels a side, 8 MB for one chunk).

#include <limits>

#include <png.h>

#include "platform/vendor/imagecache/PictureCodecs.h"

namespace imagecache {

namespace {

// A png_image that is always freed.
class Reader {
public:
  Reader() { image_.version = PNG_IMAGE_VERSION; }
  ~Reader() { png_image_free(&image_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool readHeader(std::string_view bytes, PictureSize& size) {
    if (bytes.size() > std::numeric_limits<png_size_t>::max()) return false;
    if (!png_image_begin_read_from_memory(&image_, bytes.data(), bytes.size())) return false;
    if (image_.width == 0 || image_.height == 0 || image_.width > std::numeric_limits<int>::max() ||
        image_.height > std::numeric_limits<int>::max()) {
      return false;
    }
    size.width = static_cast<int>(image_.width);
    size.height = static_cast<int>(image_.height);
    size.decodedBytes = std::uint64_t{image_.width} * image_.height * kBytesPerPixel;
    return true;
  }

  bool readPixels(unsigned char* rgb) {
    image_.format = PNG_FORMAT_RGB;
    return png_image_finish_read(&image_, nullptr, rgb, 0, nullptr) != 0;
  }

private:
  png_image image_{};
};

}  // namespace

bool readPngHeader(std::string_view bytes, PictureSize& size) { return Reader().readHeader(bytes, size); }

bool decodePngPixels(std::string_view bytes, const PictureSize& size, unsigned char* rgb) {
  Reader reader;
  PictureSize again;
  if (!reader.readHeader(bytes, again) || again.width != size.width || again.height != size.height) return false;
  return reader.readPixels(rgb);
}

}  // namespace imagecache
