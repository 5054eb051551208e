#pragma once
// Pictures from the web: decoding, cropping and JPEG encoding of 8-bit RGB pixels.
//
// Only JPEG (libjpeg-turbo) and PNG (libpng) are pictures, told by their first bytes; the service
// and Facebook send nothing else, and every other format is refused before a decoder sees it.
//
// Memory: a picture's decoded size is its pixels times its bytes per pixel: 3 for the RGB pixels
// (16-bit samples are reduced to 8), and for a progressive JPEG also the coefficients libjpeg keeps
// for the whole picture while it decodes. That size is read from the header and checked before any
// pixel is decoded. It comes out of one budget for the whole process, kDecodeBudgetBytes: a
// picture larger than the whole budget is refused (TooLarge); one that fits waits until the
// pictures decoded before it have left room. A Picture keeps its pixels' share of the budget until
// it is destroyed, so pixels are kept only as long as they are needed. A thread that still holds a
// picture and finds no room for the next one gets TooLarge instead of waiting for itself.
//
// Decoding takes long for large pictures: it belongs off the main thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Image;
}

namespace imagecache {

// What all pictures being decoded or held at once may take.
inline constexpr std::uint64_t kDecodeBudgetBytes = 64ULL * 1024 * 1024;
// The most bytes a picture download may bring.
inline constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;
inline constexpr int kBytesPerPixel = 3;

enum class PictureError { None, NotAPicture, TooLarge };
enum class PictureFormat { Unknown, JPEG, PNG };

// The format the first bytes name.
PictureFormat pictureFormatOf(std::string_view bytes);

struct PictureSize {
  int width = 0;
  int height = 0;
  std::uint64_t decodedBytes = 0;  // what decoding it takes from the budget
};

// A share of the decode budget, given back when destroyed.
class BudgetShare {
public:
  BudgetShare() = default;
  BudgetShare(BudgetShare&& other) noexcept;
  BudgetShare& operator=(BudgetShare&& other) noexcept;
  ~BudgetShare();

  // Blocks until `bytes` fit beside what is held; nullopt when they never can (see above).
  static std::optional<BudgetShare> reserve(std::uint64_t bytes);
  // Gives back what is held above `bytes`.
  void shrinkTo(std::uint64_t bytes);
  std::uint64_t bytes() const { return bytes_; }

private:
  void release();
  std::uint64_t bytes_ = 0;
  std::uint64_t owner_ = 0;  // the reserving thread's number
};

// Counts a decoded picture's pixel bytes as alive (DecodeStatistics) while it lives.
class PixelTally {
public:
  PixelTally() = default;
  explicit PixelTally(std::uint64_t bytes);
  PixelTally(PixelTally&& other) noexcept;
  PixelTally& operator=(PixelTally&& other) noexcept;
  ~PixelTally();

private:
  std::uint64_t bytes_ = 0;
};

// Pixels as 8-bit RGB, rows from the top, no padding. Not copyable: a copy would hold pixels the
// budget does not count.
struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;
  BudgetShare share;  // a decoded picture's share of the budget; empty for crops
  PixelTally tally;
};

struct DecodedPicture {
  std::optional<Picture> picture;
  PictureError error = PictureError::None;
};

// The size the header declares: NotAPicture when there is no readable JPEG or PNG header,
// TooLarge when its decoded size is above the whole budget. Decodes no pixel.
PictureError readPictureHeader(std::string_view bytes, PictureSize& size);
DecodedPicture decodePicture(std::string_view bytes);

// The part of `picture` inside the rectangle, cut to the picture; an empty picture when nothing is
// left. Any numbers are safe: the arithmetic is bounded and 64-bit.
Picture cropPicture(const Picture& picture, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
// Baseline JPEG at `quality` 1 to 100 (libjpeg-turbo); empty when the picture is empty or encoding fails.
std::string encodeJpeg(const Picture& picture, int quality);

// The headless image of a picture: its pixel size in points at scale 1, named `name`.
std::shared_ptr<ui::Image> imageOfPicture(const Picture& picture, std::string name = {});
std::shared_ptr<ui::Image> imageOfSize(const PictureSize& size, std::string name = {});

// What decoding has cost so far in this process (for tests and diagnostics).
struct DecodeStatistics {
  std::uint64_t decodes = 0;              // pictures whose pixels were decoded
  std::uint64_t decodesOnMainThread = 0;  // of those, on the main thread
  std::uint64_t pixelBytesAlive = 0;      // pixel buffers of decoded pictures alive now
  std::uint64_t peakPixelBytesAlive = 0;  // the most alive at once since the last reset
};
DecodeStatistics decodeStatistics();
void resetDecodeStatistics();

}  // namespace imagecache
