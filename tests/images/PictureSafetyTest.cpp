// Pictures as an attacker sends them: files that broke decoders, formats nobody sends us, headers
// that claim more memory than the budget, many pictures at once, hostile crops.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "platform/vendor/imagecache/Picture.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TestEnvironment.h"

namespace {

using imagecache::PictureError;

// Reads one stored decoder input by name from the picture seed folder, so the cases below only
// name files.
std::string seed(const std::string& name) { return zarn::test::readSourceFile("tests/fuzz/seeds/picture/" + name); }

// Writes the most significant byte first, the order PNG uses for lengths and CRCs. Each
// static_cast<char> keeps only the low eight bits of its shifted value, so 5000 (0x00001388) gives
// the bytes 00 00 13 88.
std::string bigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// Computes a bitwise CRC-32 without a table, so that every built chunk carries a checksum a PNG
// reader accepts and is not refused for a bad CRC.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only after a 1 bit is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // The final inversion pairs with the all-ones start value.
  return ~crc;
}

// Lays out a chunk as a 4-byte length that counts the data only, then the type and data, then a
// CRC that covers type and data but not the length. For an empty IEND this is length 0, "IEND",
// and the CRC of those four letters.
std::string pngChunk(std::string_view type, std::string_view data) {
  const std::string typed = std::string(type) + std::string(data);
  return bigEndian32(static_cast<std::uint32_t>(data.size())) + typed + bigEndian32(crc32(typed));
}

// A PNG whose header declares `width` x `height` RGBA at `bitDepth`, with a token of pixel data:
// enough for its header to read, never enough to decode.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height, int bitDepth) {
  // 4 + 4 + 1 + 4 bytes make the 13-byte IHDR body. Width and height are written exactly as given,
  // so a header can claim sizes far beyond anything decodable.
  const std::string header =
      bigEndian32(width) + bigEndian32(height) + static_cast<char>(bitDepth) + std::string("\x06\x00\x00\x00", 4);
  // The IDAT token is fixed and tiny whatever size the header claims. Reading the header succeeds,
  // but any case that goes on to decode pixels fails.
  return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) +
         pngChunk("IDAT", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) + pngChunk("IEND", "");
}

// A picture of `side` x `side` grey pixels as JPEG.
std::string greyJpeg(int side) {
  imagecache::Picture picture;
  picture.width = picture.height = side;
  // The product is taken in size_t, not int. 0x80 puts the same mid value in every byte.
  picture.rgb.assign(static_cast<std::size_t>(side) * side * imagecache::kBytesPerPixel, '\x80');
  return imagecache::encodeJpeg(picture, 75);
}

class PictureSafetyTest : public zarn::test::EnvironmentTest {
protected:
  // Decode statistics belong to the image cache, not to a test, so they are zeroed first. Every
  // check on decodes and pixelBytesAlive depends on this.
  void SetUp() override { imagecache::resetDecodeStatistics(); }
};

TEST_F(PictureSafetyTest, FilesThatBrokeDecodersAreRefused) {
  const struct {
    const char* file;
    PictureError error;
  } cases[] = {
      {"picture_jpeg_dht_overflow.jpg", PictureError::NotAPicture},  // more than 256 Huffman codes
      {"picture_shift_exponent.bin", PictureError::NotAPicture},
      {"picture_pnm16_heap_overread.pgm", PictureError::NotAPicture},  // not a format we read
      {"picture_png_idat_length_1_6GB_realloc.png", PictureError::NotAPicture},
  };
  // Each seed must come back with no picture and exactly its listed error.
  for (const auto& c : cases) {
    const auto decoded = imagecache::decodePicture(seed(c.file));
    EXPECT_FALSE(decoded.picture) << c.file;
    EXPECT_EQ(decoded.error, c.error) << c.file;
  }
  // After every refusal no pixel buffer may stay alive, so a decoder that allocated before failing
  // must already have released it.
  EXPECT_EQ(imagecache::decodeStatistics().pixelBytesAlive, 0u);
}

// GIF and BMP are refused as NotAPicture by their format, whatever size they declare. The two PNGs
// parse but claim more than the budget, so they give TooLarge.
TEST_F(PictureSafetyTest, OtherFormatsAndOversizedHeadersAreRefusedBeforeDecoding) {
  const std::string gif = std::string("GIF89a\x00\x10\x00\x10\x80\x00\x00", 13) + std::string(6, '\0') + ";";
  const std::string bmp = std::string("BM", 2) + std::string(16, '\0') +
                          std::string("\x00\x10\x00\x00\x00\x10\x00\x00", 8) + std::string("\x01\x00\x18\x00", 4) +
                          std::string(24, '\0');
  const struct {
    const char* label;
    std::string bytes;
    PictureError error;
  } cases[] = {
      {"GIF of 4096 x 4096", gif, PictureError::NotAPicture},
      {"BMP of 4096 x 4096", bmp, PictureError::NotAPicture},
      {"16-bit PNG of 5000 x 5000", pngHeaderOnly(5000, 5000, 16), PictureError::TooLarge},
      {"PNG of a million pixels a side", pngHeaderOnly(1000000, 1000000, 8), PictureError::TooLarge},
  };
  for (const auto& c : cases) {
    imagecache::PictureSize size;
    // Both entry points must agree. readPictureHeader refuses on the header alone, and
    // decodePicture must return the same error.
    EXPECT_EQ(imagecache::readPictureHeader(c.bytes, size), c.error) << c.label;
    EXPECT_EQ(imagecache::decodePicture(c.bytes).error, c.error) << c.label;
  }
  // decodes stays at zero, which shows that every refusal came before any pixel work.
  EXPECT_EQ(imagecache::decodeStatistics().decodes, 0u) << "no pixel was decoded";

  // 16-bit samples count as 8: a 16-bit RGBA picture of 4000 x 4000 decodes to 8-bit RGB.
  imagecache::PictureSize deep;
  ASSERT_EQ(imagecache::readPictureHeader(pngHeaderOnly(4000, 4000, 16), deep), PictureError::None);
  // 4000 x 4000 x 3 = 48,000,000 bytes, the size as 8-bit RGB. A 16-bit RGBA source at 8 bytes per
  // pixel would need 128,000,000.
  EXPECT_EQ(deep.decodedBytes, 4000u * 4000u * 3u);
}

TEST_F(PictureSafetyTest, EightPicturesDecodingAtOnceStayUnderTheBudget) {
  // Each takes over a third of the budget: two fit beside each other, a third waits.
  const int side = 2900;
  // 2900 x 2900 x 3 = 25,230,000 bytes per picture. Three of them, 75,690,000 bytes, must exceed
  // the budget, or nothing would ever have to wait.
  ASSERT_GT(std::uint64_t(side) * side * 3 * 3, imagecache::kDecodeBudgetBytes);
  const std::string jpeg = greyJpeg(side);
  ASSERT_FALSE(jpeg.empty());

  // Each thread writes only its own slot, and the main thread reads the slots only after every
  // join, so no lock is needed.
  std::vector<int> widths(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // i is captured by value so each thread keeps its own index. jpeg and widths are taken by
    // reference and outlive the threads because all of them are joined below.
    threads.emplace_back([&, i] {
      auto decoded = imagecache::decodePicture(jpeg);
      if (decoded.picture) widths[i] = decoded.picture->width;
    });
  }
  for (auto& thread : threads) thread.join();

  // Every width equals side, so a decode over the budget waited for room rather than failing.
  EXPECT_EQ(widths, std::vector<int>(8, side)) << "every picture decoded, in turn";
  const auto statistics = imagecache::decodeStatistics();
  EXPECT_EQ(statistics.decodes, 8u);
  EXPECT_LE(statistics.peakPixelBytesAlive, imagecache::kDecodeBudgetBytes);
  // Each decoded picture is dropped when its lambda returns, so all reserved pixel bytes must have
  // been given back.
  EXPECT_EQ(statistics.pixelBytesAlive, 0u);
}

TEST_F(PictureSafetyTest, AThreadHoldingAPictureIsRefusedRatherThanWaitingForItself) {
  const std::string jpeg = greyJpeg(2900);
  // This thread now holds two pictures, which use most of the budget. A third request from the
  // same thread cannot be met by waiting, because only this thread could free room.
  auto first = imagecache::decodePicture(jpeg);
  auto second = imagecache::decodePicture(jpeg);
  ASSERT_TRUE(first.picture);
  ASSERT_TRUE(second.picture);
  EXPECT_EQ(imagecache::decodePicture(jpeg).error, PictureError::TooLarge);
  // Freeing one held picture returns its bytes, so the next decode fits again.
  second.picture.reset();
  EXPECT_TRUE(imagecache::decodePicture(jpeg).picture) << "room again once a picture is gone";
}

TEST_F(PictureSafetyTest, CropsOfAnySizeStayInsideThePicture) {
  imagecache::Picture picture;
  picture.width = 10;
  picture.height = 4;
  picture.rgb.assign(10 * 4 * 3, '\x01');
  // The cases include starts and sizes whose plain sum leaves the int64 range, such as kMax +
  // kMax.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::int64_t x, y, width, height;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {0, 0, kMax, kMax, 10, 4},
      {kMin, kMin, kMax, kMax, 0, 0},  // ends far before the picture
      {-2000000000, 0, 2000000005, 2, 5, 2},
      {kMax, kMax, kMax, kMax, 0, 0},
      {3, 1, kMin, 2, 0, 0},
      {2, 1, 3, 2, 3, 2},
  };
  // Worked case {-2000000000, 0, 2000000005, 2}: the span runs from x = -2000000000 to x = 5, so
  // it clips to columns 0 to 4, giving width 5 and height 2. A negative width such as kMin gives
  // an empty crop.
  for (const auto& c : cases) {
    const auto crop = imagecache::cropPicture(picture, c.x, c.y, c.width, c.height);
    EXPECT_EQ(crop.width, c.expectedWidth) << c.x << "," << c.width;
    EXPECT_EQ(crop.height, c.expectedHeight) << c.y << "," << c.height;
    // The byte count must always match the reported size, so an empty crop carries no pixel bytes
    // at all.
    EXPECT_EQ(crop.rgb.size(), std::size_t(crop.width) * crop.height * 3);
  }
}

}  // namespace
