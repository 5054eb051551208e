#include "platform/vendor/imagecache/Picture.h"

#include <algorithm>
#include <climits>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/ui/Image.h"

namespace imagecache {

namespace {

constexpr int kChannels = 3;

const stbi_uc* bytesOf(std::string_view bytes) { return reinterpret_cast<const stbi_uc*>(bytes.data()); }

void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

PictureError readPictureHeader(std::string_view bytes, PictureSize& size) {
  if (bytes.empty()) return PictureError::NotAPicture;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return PictureError::TooLarge;
  int width = 0, height = 0, components = 0;
  if (!stbi_info_from_memory(bytesOf(bytes), static_cast<int>(bytes.size()), &width, &height, &components) ||
      width <= 0 || height <= 0) {
    return PictureError::NotAPicture;
  }
  if (static_cast<long long>(width) * height > kMaxPicturePixels) return PictureError::TooLarge;
  size = {width, height};
  return PictureError::None;
}

DecodedPicture decodePicture(std::string_view bytes) {
  PictureSize declared;
  if (PictureError error = readPictureHeader(bytes, declared); error != PictureError::None) return {{}, error};
  int width = 0, height = 0, components = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(bytesOf(bytes), static_cast<int>(bytes.size()), &width, &height, &components, kChannels);
  if (!pixels) return {{}, PictureError::NotAPicture};
  Picture picture;
  if (width == declared.width && height == declared.height) {
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(reinterpret_cast<const char*>(pixels), static_cast<std::size_t>(width) * height * kChannels);
  }
  stbi_image_free(pixels);
  if (picture.width == 0) return {{}, PictureError::NotAPicture};
  return {std::move(picture), PictureError::None};
}

Picture cropPicture(const Picture& picture, int x, int y, int width, int height) {
  const int left = std::clamp(x, 0, picture.width);
  const int top = std::clamp(y, 0, picture.height);
  const int right = std::clamp(x + std::max(width, 0), left, picture.width);
  const int bottom = std::clamp(y + std::max(height, 0), top, picture.height);
  Picture crop;
  if (right == left || bottom == top) return crop;
  crop.width = right - left;
  crop.height = bottom - top;
  const std::size_t rowBytes = static_cast<std::size_t>(crop.width) * kChannels;
  crop.rgb.reserve(rowBytes * crop.height);
  for (int row = top; row < bottom; ++row) {
    const std::size_t start = (static_cast<std::size_t>(row) * picture.width + left) * kChannels;
    crop.rgb.append(picture.rgb, start, rowBytes);
  }
  return crop;
}

std::string encodeJpeg(const Picture& picture, int quality) {
  const std::size_t expected = static_cast<std::size_t>(picture.width) * picture.height * kChannels;
  if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() != expected) return {};
  std::string jpeg;
  if (!stbi_write_jpg_to_func(appendBytes, &jpeg, picture.width, picture.height, kChannels, picture.rgb.data(),
                              std::clamp(quality, 1, 100))) {
    return {};
  }
  return jpeg;
}

std::shared_ptr<ui::Image> imageOfPicture(const Picture& picture, std::string name) {
  return ui::Image::imageWithSize({static_cast<ui::Float>(picture.width), static_cast<ui::Float>(picture.height)}, 1,
                                  std::move(name));
}

}  // namespace imagecache
