#pragma once
// An image view: shows an image (by name, with its size) or nothing. Made with an image, it takes the
// image's size, as on the platform.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

class ImageView;

// Keeps an image-changed callback registered while it lives: destroying or resetting it ends the
// observation, so nothing is called after its owner has gone. The view may go first.
class ImageChangeObservation {
public:
  ImageChangeObservation() = default;
  ImageChangeObservation(ImageChangeObservation&& other) noexcept;
  ImageChangeObservation& operator=(ImageChangeObservation&& other) noexcept;
  ImageChangeObservation(const ImageChangeObservation&) = delete;
  ImageChangeObservation& operator=(const ImageChangeObservation&) = delete;
  ~ImageChangeObservation() { reset(); }

  void reset();
  explicit operator bool() const { return id_ != 0; }

private:
  friend class ImageView;
  ImageChangeObservation(std::weak_ptr<ImageView> view, std::uint64_t id) : view_(std::move(view)), id_(id) {}
  std::weak_ptr<ImageView> view_;
  std::uint64_t id_ = 0;
};

class ImageView : public View {
public:
  explicit ImageView(Rect frame = {});
  explicit ImageView(std::shared_ptr<Image> image);
  static std::shared_ptr<ImageView> create(Rect frame = {}) { return std::make_shared<ImageView>(frame); }
  static std::shared_ptr<ImageView> withImage(std::shared_ptr<Image> image) {
    return std::make_shared<ImageView>(std::move(image));
  }
  // An image view of the bundle image `name` (Image::imageNamed), sized to it.
  static std::shared_ptr<ImageView> withImageNamed(const std::string& name) {
    return withImage(Image::imageNamed(name));
  }

  std::shared_ptr<Image> image() const { return image_; }
  // Sets the image (or none) and then calls every image-changed callback, in the order they were
  // added, even when the image is the same.
  void setImage(std::shared_ptr<Image> image);
  // Calls `handler` with the view after each setImage, as long as the returned token lives.
  [[nodiscard]] ImageChangeObservation observeImageChanges(std::function<void(ImageView&)> handler);
  std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
  }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
  }
  // The image on show: the highlighted one while highlighted (when there is one).
  std::shared_ptr<Image> currentImage() const;

  const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<Image>> images) { animationImages_ = std::move(images); }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  void startAnimating() { animating_ = !animationImages_.empty(); }
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

  Size sizeThatFits(Size size) const override;
  void drawRect(const Rect& rect) override;
  void describeProperties(std::vector<std::string>& out) const override;

private:
  friend class ImageChangeObservation;
  void removeImageObserver(std::uint64_t id);

  std::shared_ptr<Image> image_;
  std::vector<std::pair<std::uint64_t, std::function<void(ImageView&)>>> imageObservers_;
  std::uint64_t lastObserverId_ = 0;
  std::shared_ptr<Image> highlightedImage_;
  std::vector<std::shared_ptr<Image>> animationImages_;
  double animationDuration_ = 0;
  bool highlighted_ = false;
  bool animating_ = false;
};

}  // namespace ui
