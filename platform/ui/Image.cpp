/*
 * Finds bundle image sizes without decoding pixels. imageNamed looks in the parsed images.json
 * manifest first, then reads the PNG header and divides by the "@2x" scale. The other functions
 * make program images, choose a control's fallback size and copy images with cap insets.
 */
#include "platform/ui/Image.h"

#include <array>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"

namespace ui {

namespace {

// The manifest is read once per process; it ships with the bundle and never changes while running.
const ns::Value& manifest() {
  static std::once_flag once;
  // Stays an empty object when the file is missing or is not an object, so every lookup misses.
  static ns::Value value = ns::Value::object();
  std::call_once(once, [] {
    const auto text = ns::readFile(ns::resourcePath("images.json"));
    if (!text) return;
    value = ns::Value::parse(*text, nullptr, false);
    if (!value.is_object()) {
      ns::log(ns::LogLevel::Warning, "***ui::Image: Resources/images.json is not a JSON object; ignored");
      value = ns::Value::object();
    }
  });
  return value;
}

bool manifestSize(const std::string& key, Size& size) {
  const ns::Value* entry = ns::member(manifest(), key);
  // Only an array of exactly two numbers counts; anything else sends the name on to the PNG
  // lookup.
  if (!entry || !entry->is_array() || entry->size() != 2 || !(*entry)[0].is_number() || !(*entry)[1].is_number()) {
    return false;
  }
  size = {(*entry)[0].get<double>(), (*entry)[1].get<double>()};
  return true;
}

Float scaleOfName(const std::string& name) {
  const auto dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  return stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0 ? 2 : 1;
}

}  // namespace

bool readPngSize(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return false;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(std::begin(kSignature), std::end(kSignature), header.begin())) return false;
  if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return false;
  auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  width = be32(16);
  height = be32(20);
  // A zero width or height answers false, as if the file were no PNG.
  return width > 0 && height > 0;
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
  Size size;
  if (name.empty()) return nullptr;
  // Manifest sizes are already in points, so the scale is 1 even for an "@2x" name.
  if (manifestSize(name, size) || manifestSize(name + ".png", size)) return std::make_shared<Image>(name, size, 1);
  const Float scale = scaleOfName(name);
  for (const std::string& file : {name, name + ".png"}) {
    int w = 0, h = 0;
    if (readPngSize(ns::resourcePath(file).string(), w, h)) {
      return std::make_shared<Image>(name, Size{w / scale, h / scale}, scale);
    }
  }
  return nullptr;
}

Size sizeForControl(const std::shared_ptr<Image>& picture, Size whenMissing) {
  return picture && picture->hasContents() ? picture->size() : whenMissing;
}

std::shared_ptr<Image> Image::imageWithSize(Size size, Float scale, std::string name) {
  return std::make_shared<Image>(std::move(name), size, scale);
}

std::shared_ptr<Image> Image::stretchableImage(Float leftCapWidth, Float topCapHeight) const {
  // Each cap is passed twice, so it applies to both opposite edges.
  return resizableImage({topCapHeight, leftCapWidth, topCapHeight, leftCapWidth});
}

std::shared_ptr<Image> Image::resizableImage(EdgeInsets capInsets) const {
  // The copy keeps the name, size and scale, and this image is left unchanged.
  auto copy = std::make_shared<Image>(*this);
  copy->capInsets_ = capInsets;
  return copy;
}

}  // namespace ui
