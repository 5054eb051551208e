/*
 * Holds an image view's image, highlighted image and animation settings, and draws the current
 * image into its bounds. It keeps a list of image-changed callbacks keyed by increasing ids;
 * setImage runs them and ImageChangeObservation tokens remove them.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"

namespace ui {

// Views made here take no touches, so recognizers attached to them receive none until interaction
// is turned back on.
ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image)
    : View(Rect(Point{}, image ? image->size() : Size{})), image_(std::move(image)) {
  setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  setNeedsDisplay();
  if (imageObservers_.empty()) return;
  // A callback may end its own or another observation: each is looked up again before its call.
  const auto keep = std::static_pointer_cast<ImageView>(shared_from_this());
  std::vector<std::uint64_t> ids;
  // Ids are copied first, so a callback added during this round is first called on the next
  // setImage.
  for (const auto& [id, handler] : imageObservers_) ids.push_back(id);
  for (const std::uint64_t id : ids) {
    const auto found = std::find_if(imageObservers_.begin(), imageObservers_.end(),
                                    [id](const auto& entry) { return entry.first == id; });
    if (found == imageObservers_.end()) continue;
    // The handler is copied so that ending its own observation while it runs does not destroy it
    // mid-call.
    auto handler = found->second;
    handler(*this);
  }
}

ImageChangeObservation ImageView::observeImageChanges(std::function<void(ImageView&)> handler) {
  if (!handler) return {};
  // Ids start at 1; 0 marks a token that observes nothing, as returned for an empty handler.
  const std::uint64_t id = ++lastObserverId_;
  imageObservers_.emplace_back(id, std::move(handler));
  return ImageChangeObservation(std::static_pointer_cast<ImageView>(shared_from_this()), id);
}

void ImageView::removeImageObserver(std::uint64_t id) {
  std::erase_if(imageObservers_, [id](const auto& entry) { return entry.first == id; });
}

ImageChangeObservation::ImageChangeObservation(ImageChangeObservation&& other) noexcept
    : view_(std::move(other.view_)), id_(std::exchange(other.id_, 0)) {}

ImageChangeObservation& ImageChangeObservation::operator=(ImageChangeObservation&& other) noexcept {
  if (this != &other) {
    // The observation this token held ends before it takes the other's.
    reset();
    view_ = std::move(other.view_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void ImageChangeObservation::reset() {
  if (id_ == 0) return;
  // When the view is already gone there is no list left to remove the id from.
  if (const auto view = view_.lock()) view->removeImageObserver(id_);
  view_.reset();
  id_ = 0;
}

std::shared_ptr<Image> ImageView::currentImage() const {
  return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

void ImageView::drawRect(const Rect&) {
  if (auto* context = currentContext(); context && currentImage()) context->drawImage(currentImage(), bounds());
}

void ImageView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (auto image = currentImage()) out.push_back("image=" + quoted(image->name()));
}

}  // namespace ui
