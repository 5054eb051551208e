// JPEG through libjpeg-turbo.
//
// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// setjmp of the member function that called into the library. Those functions hold only trivial
// locals, and everything with a destructor lives outside them, so the jump skips no destructor.
// A warning about data that ends early, or a flood of warnings, ends the decode the same way, and
// so does a progressive picture with more scans than any real one has (each scan costs a pass
// over the whole picture).

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <limits>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/vendor/imagecache/PictureCodecs.h"

namespace imagecache {

namespace {

constexpr int kMaxScans = 100;
constexpr long kMaxWarnings = 100;
// libjpeg's own working memory beside the coefficients: tables, row buffers.
constexpr std::uint64_t kLibraryWorkingBytes = 8ULL * 1024 * 1024;

struct Failure {
  jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
  std::jmp_buf jump;
};

[[noreturn]] void failed(j_common_ptr info) { std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1); }

void message(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  if (info->err->msg_code == JWRN_JPEG_EOF || ++info->err->num_warnings > kMaxWarnings) failed(info);
}

void progress(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) failed(info);
}

std::uint64_t roundUp(std::uint64_t value, std::uint64_t step) { return (value + step - 1) / step * step; }

// The coefficients libjpeg keeps for the whole picture when it cannot decode in one pass
// (progressive, or components in scans of their own): 64 two-byte values per block.
std::uint64_t coefficientBytes(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode && info.comps_in_scan >= info.num_components) return 0;
  std::uint64_t bytes = 0;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& component = info.comp_info[i];
    bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
             roundUp(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}

class Decoder {
public:
  explicit Decoder(std::string_view bytes) : bytes_(bytes) {
    info_.err = jpeg_std_error(&failure_.manager);
    failure_.manager.error_exit = failed;
    failure_.manager.emit_message = message;
    progress_.progress_monitor = progress;
  }
  ~Decoder() { jpeg_destroy_decompress(&info_); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  bool readHeader(PictureSize& size) {
    if (bytes_.size() > std::numeric_limits<unsigned long>::max()) return false;
    if (setjmp(failure_.jump)) return false;
    jpeg_create_decompress(&info_);
    info_.progress = &progress_;
    jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes_.data()),
                 static_cast<unsigned long>(bytes_.size()));
    if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK) return false;
    if (info_.image_width == 0 || info_.image_height == 0) return false;
    coefficients_ = coefficientBytes(info_);
    size.width = static_cast<int>(info_.image_width);
    size.height = static_cast<int>(info_.image_height);
    size.decodedBytes = std::uint64_t{info_.image_width} * info_.image_height * kBytesPerPixel + coefficients_;
    return true;
  }

  // After readHeader.
  bool readPixels(const PictureSize& size, unsigned char* rgb) {
    if (setjmp(failure_.jump)) return false;
    info_.out_color_space = JCS_RGB;
    info_.mem->max_memory_to_use = static_cast<long>(coefficients_ + kLibraryWorkingBytes);
    if (!jpeg_start_decompress(&info_)) return false;
    if (static_cast<int>(info_.output_width) != size.width || static_cast<int>(info_.output_height) != size.height ||
        info_.output_components != kBytesPerPixel) {
      return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(size.width) * kBytesPerPixel;
    while (info_.output_scanline < info_.output_height) {
      JSAMPROW row = rgb + static_cast<std::size_t>(info_.output_scanline) * rowBytes;
      if (jpeg_read_scanlines(&info_, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info_);
    return true;
  }

private:
  std::string_view bytes_;
  jpeg_decompress_struct info_{};
  Failure failure_{};
  jpeg_progress_mgr progress_{};
  std::uint64_t coefficients_ = 0;
};

class Encoder {
public:
  Encoder() {
    info_.err = jpeg_std_error(&failure_.manager);
    failure_.manager.error_exit = failed;
  }
  ~Encoder() {
    jpeg_destroy_compress(&info_);
    std::free(out_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  bool write(const Picture& picture, int quality) {
    if (setjmp(failure_.jump)) return false;
    jpeg_create_compress(&info_);
    jpeg_mem_dest(&info_, &out_, &outSize_);
    info_.image_width = static_cast<JDIMENSION>(picture.width);
    info_.image_height = static_cast<JDIMENSION>(picture.height);
    info_.input_components = kBytesPerPixel;
    info_.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info_);
    jpeg_set_quality(&info_, quality, TRUE);
    jpeg_start_compress(&info_, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * kBytesPerPixel;
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<char*>(picture.rgb.data()));
    while (info_.next_scanline < info_.image_height) {
      JSAMPROW row = pixels + static_cast<std::size_t>(info_.next_scanline) * rowBytes;
      jpeg_write_scanlines(&info_, &row, 1);
    }
    jpeg_finish_compress(&info_);
    return true;
  }

  std::string_view bytes() const { return {reinterpret_cast<const char*>(out_), out_ ? outSize_ : 0}; }

private:
  jpeg_compress_struct info_{};
  Failure failure_{};
  unsigned char* out_ = nullptr;
  unsigned long outSize_ = 0;
};

}  // namespace

bool readJpegHeader(std::string_view bytes, PictureSize& size) { return Decoder(bytes).readHeader(size); }

bool decodeJpegPixels(std::string_view bytes, const PictureSize& size, unsigned char* rgb) {
  Decoder decoder(bytes);
  PictureSize again;
  if (!decoder.readHeader(again) || again.width != size.width || again.height != size.height) return false;
  return decoder.readPixels(size, rgb);
}

bool encodeJpegPixels(const Picture& picture, int quality, std::string& jpeg) {
  Encoder encoder;
  if (!encoder.write(picture, quality)) return false;
  jpeg.assign(encoder.bytes());
  return !jpeg.empty();
}

}  // namespace imagecache
