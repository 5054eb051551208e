#pragma once
// Images are names and sizes: nothing is decoded or drawn.
//
// imageNamed(name) answers an image of the bundle, carrying the name, or nothing (null) for a name
// the bundle does not have, so that code which shows an image only when there is one behaves as on
// the platform. The bundle has the image, and its size in points comes from
//   1. Resources/images.json, an object of name -> [width, height] in points (the name as asked, or
//      with ".png" added), for artwork that the bundle does not ship as a file;
//   2. else the PNG header of Resources/<name> (or <name>.png): pixels divided by the scale, which is
//      2 for a name ending in "@2x" (before the extension), else 1.

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class Image {
public:
  // Null for an empty or unknown name.
  static std::shared_ptr<Image> imageNamed(const std::string& name);
  // An image made by the program (a rendering, a download), of `size` points at `scale`.
  static std::shared_ptr<Image> imageWithSize(Size size, Float scale = 1, std::string name = {});

  const std::string& name() const { return name_; }
  Size size() const { return size_; }
  Float scale() const { return scale_; }
  bool hasContents() const { return size_.width > 0 && size_.height > 0; }

  // Stretchable images keep their caps (the platform's stretchable / resizable images).
  std::shared_ptr<Image> stretchableImage(Float leftCapWidth, Float topCapHeight) const;
  std::shared_ptr<Image> resizableImage(EdgeInsets capInsets) const;
  EdgeInsets capInsets() const { return capInsets_; }

  Image(std::string name, Size size, Float scale) : name_(std::move(name)), size_(size), scale_(scale) {}

private:
  std::string name_;
  Size size_;
  Float scale_ = 1;
  EdgeInsets capInsets_;
};

// The size of an image that may be missing (zero when there is none).
inline Size sizeOf(const std::shared_ptr<Image>& image) { return image ? image->size() : Size{}; }

// What a finger needs to touch a control: the platform's smallest touch target.
inline constexpr Size kMinimumTouchSize{44, 44};

// The size a control takes from its picture: the picture's, or, when the bundle lacks the picture
// (not shipped, or left out of its table), `whenMissing`, so that a control a person needs keeps a
// place to be touched rather than shrinking to nothing. Decorations that are no control keep
// sizeOf().
Size sizeForControl(const std::shared_ptr<Image>& picture, Size whenMissing = kMinimumTouchSize);

// Reads the pixel size from a PNG file's header; false when the file is not a readable PNG.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace ui
