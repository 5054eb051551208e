#include "platform/ui/ImageView.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image)
    : View(Rect(Point{}, image ? image->size() : Size{})), image_(std::move(image)) {
  setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  setNeedsDisplay();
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
