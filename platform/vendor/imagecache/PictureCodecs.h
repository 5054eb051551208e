#pragma once
// The decoders and the encoder under Picture.h; only Picture.cpp and its siblings use them.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vendor/imagecache/Picture.h"

namespace imagecache {

// Headers: the size and decoded size, no pixel decoded. False when the header cannot be read.
bool readJpegHeader(std::string_view bytes, PictureSize& size);
bool readPngHeader(std::string_view bytes, PictureSize& size);

// Decodes into `rgb` (size.width x size.height x 3 bytes, zeroed), the header read again and
// checked against `size`. False when the picture cannot be decoded whole.
bool decodeJpegPixels(std::string_view bytes, const PictureSize& size, unsigned char* rgb);
bool decodePngPixels(std::string_view bytes, const PictureSize& size, unsigned char* rgb);

bool encodeJpegPixels(const Picture& picture, int quality, std::string& jpeg);

// Counts one picture whose pixels are being decoded (DecodeStatistics).
void countDecode();

}  // namespace imagecache
