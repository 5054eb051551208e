/*
 * Keeps per-state values in maps and pushes the current state's title, colours and image into a
 * label and an image view whenever a value or the control state changes. Every setter and
 * stateDidChange go through updateContent, which also lays the button out at once. layoutSubviews
 * then asks contentRectForBounds and the two rect methods for the subviews' frames. Sizing and
 * drawing read the same current-state values.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/Drawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

// The label's font, alignment and background are set once here; only its text and colours change
// later. Rounded-rect buttons get a highlighted title colour and a rounded, bordered layer.
// updateContent runs last so the subviews match the starting state.
Button::Button(Rect frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(Label::create()), imageView_(ImageView::create()) {
  titleLabel_->setFont(Font::boldSystemFontOfSize(15));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setLineBreakMode(LineBreakMode::MiddleTruncation);
  titleLabel_->setBackgroundColor(Color::clearColor());
  if (type == ButtonType::RoundedRect) {
    titleColors_[ControlStateNormal] = Color::rgb(0.196, 0.310, 0.522);
    titleColors_[ControlStateHighlighted] = Color::whiteColor();
    layer().cornerRadius = 9;
    layer().borderWidth = 1;
  } else {
    titleColors_[ControlStateNormal] = Color::whiteColor();
  }
  updateContent();
}

// Only the four listed types get a fixed size; Custom and RoundedRect start with an empty frame
// for the caller to set.
std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
  Rect frame;
  switch (type) {
    case ButtonType::DetailDisclosure:
      frame = Rect(0, 0, 29, 31);
      break;
    case ButtonType::InfoLight:
    case ButtonType::InfoDark:
      frame = Rect(0, 0, 18, 19);
      break;
    case ButtonType::ContactAdd:
      frame = Rect(0, 0, 29, 29);
      break;
    default:
      break;
  }
  return std::make_shared<Button>(frame, type);
}

// A state's own entry wins only when it holds a value (an engaged optional or a non-null pointer).
// Setting a state to nothing therefore makes it fall back to the normal entry. With no normal
// entry either, the empty value comes back.
template <class T>
T Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
  if (auto it = values.find(state); it != values.end() && it->second) return it->second;
  if (auto it = values.find(ControlStateNormal); it != values.end()) return it->second;
  return T{};
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
  titles_[state] = std::move(title);
  updateContent();
}
std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
  titleColors_[state] = color;
  updateContent();
}
std::optional<Color> Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state); }

void Button::setTitleShadowColor(std::optional<Color> color, unsigned state) {
  titleShadowColors_[state] = color;
  updateContent();
}
std::optional<Color> Button::titleShadowColorForState(unsigned state) const {
  return lookup(titleShadowColors_, state);
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
  images_[state] = std::move(image);
  updateContent();
}
std::shared_ptr<Image> Button::imageForState(unsigned state) const { return lookup(images_, state); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
  backgroundImages_[state] = std::move(image);
  updateContent();
}
std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
  return lookup(backgroundImages_, state);
}

std::string Button::currentTitle() const { return titleForState(state()).value_or(""); }
std::optional<Color> Button::currentTitleColor() const { return titleColorForState(state()); }
std::shared_ptr<Image> Button::currentImage() const { return imageForState(state()); }
std::shared_ptr<Image> Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

void Button::stateDidChange() { updateContent(); }

// The label and the image view follow the current state at once, so that readers never see a
// stale title.
void Button::updateContent() {
  const std::string title = currentTitle();
  titleLabel_->setText(title);
  // With no colour for the state the label keeps its previous colour, while the shadow colour is
  // replaced every time, even by none.
  if (auto color = currentTitleColor()) titleLabel_->setTextColor(*color);
  titleLabel_->setShadowColor(titleShadowColorForState(state()));
  // The label and image view are subviews only while they have something to show; the superview
  // check avoids adding a view that is already in place.
  if (title.empty())
    titleLabel_->removeFromSuperview();
  else if (titleLabel_->superviewPointer() != this)
    addSubview(titleLabel_);

  auto image = currentImage();
  imageView_->setImage(image);
  if (!image)
    imageView_->removeFromSuperview();
  else if (imageView_->superviewPointer() != this)
    addSubview(imageView_);
  // Laying out at once means frames already match the new content when a setter returns.
  setNeedsLayout();
  setNeedsDisplay();
  layoutIfNeeded();
}

Size Button::titleSize() const {
  const std::string title = currentTitle();
  return title.empty() ? Size{} : sizeWithFont(title, titleLabel_->font());
}

Size Button::imageSize() const {
  auto image = currentImage();
  return image ? image->size() : Size{};
}

Rect Button::contentRectForBounds(const Rect& bounds) const { return bounds.inset(contentInsets_); }

namespace {

// Fill places like Left (and like Top below); the trailing return covers values outside the listed
// cases.
Float placeAlong(Float start, Float room, Float length, ContentHorizontalAlignment alignment) {
  switch (alignment) {
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
      return start;
    case ContentHorizontalAlignment::Right:
      return start + room - length;
    case ContentHorizontalAlignment::Center:
      return start + (room - length) / 2;
  }
  return start;
}

Float placeVertically(Float start, Float room, Float length, ContentVerticalAlignment alignment) {
  switch (alignment) {
    case ContentVerticalAlignment::Top:
    case ContentVerticalAlignment::Fill:
      return start;
    case ContentVerticalAlignment::Bottom:
      return start + room - length;
    case ContentVerticalAlignment::Center:
      return start + (room - length) / 2;
  }
  return start;
}

}  // namespace

// The image and the title (cut to the room the image leaves) are placed as one group, with the
// image at the group's start. A 100-wide area at x 0, a 20-wide image and a 50-wide title,
// centred, give x = (100 - 70) / 2 = 15. A zero-sized image yields an empty rect.
Rect Button::imageRectForContentRect(const Rect& contentRect) const {
  const Size image = imageSize();
  if (image.width == 0 && image.height == 0) return Rect();
  const Rect area = contentRect.inset(imageInsets_);
  const Float titleWidth = std::max<Float>(0, std::min(titleSize().width, area.width() - image.width));
  const Float x = placeAlong(area.x(), area.width(), image.width + titleWidth, contentHorizontalAlignment());
  const Float y = placeVertically(area.y(), area.height(), image.height, contentVerticalAlignment());
  return Rect(x, y, image.width, image.height);
}

// Places the same group in the title's own inset area, then shifts right by the image width: with
// the numbers above, the title starts at 15 + 20 = 35. Its height is cut to the area's height.
Rect Button::titleRectForContentRect(const Rect& contentRect) const {
  const Size title = titleSize();
  if (title.width == 0) return Rect();
  const Rect area = contentRect.inset(titleInsets_);
  const Float imageWidth = imageSize().width;
  const Float width = std::max<Float>(0, std::min(title.width, area.width() - imageWidth));
  const Float height = std::min(title.height, area.height());
  const Float x = placeAlong(area.x(), area.width(), imageWidth + width, contentHorizontalAlignment()) + imageWidth;
  const Float y = placeVertically(area.y(), area.height(), height, contentVerticalAlignment());
  return Rect(x, y, width, height);
}

void Button::layoutSubviews() {
  const Rect content = contentRectForBounds(bounds());
  imageView_->setFrame(imageRectForContentRect(content));
  titleLabel_->setFrame(titleRectForContentRect(content));
}

// The proposed size is ignored, and title and image insets are not counted. A 60 by 18 title and a
// 20 by 20 image with no content insets give 80 by 20; a 100 by 30 background image raises that to
// 100 by 30.
Size Button::sizeThatFits(Size) const {
  const Size title = titleSize();
  const Size image = imageSize();
  Size size{title.width + image.width + contentInsets_.left + contentInsets_.right,
            std::max(title.height, image.height) + contentInsets_.top + contentInsets_.bottom};
  if (auto background = currentBackgroundImage()) {
    size.width = std::max(size.width, background->size().width);
    size.height = std::max(size.height, background->size().height);
  }
  return size;
}

// The background image is stretched over the whole bounds, only when a drawing context is current.
void Button::drawRect(const Rect&) {
  if (auto* context = currentContext(); context && currentBackgroundImage()) {
    context->drawImage(currentBackgroundImage(), bounds());
  }
}

void Button::describeProperties(std::vector<std::string>& out) const {
  Control::describeProperties(out);
  if (!isEnabled()) out.emplace_back("disabled");
  if (isSelected()) out.emplace_back("selected");
  if (isHighlighted()) out.emplace_back("highlighted");
  const std::string title = currentTitle();
  if (!title.empty()) out.push_back("title=" + quoted(title));
  if (auto image = currentImage()) out.push_back("image=" + quoted(image->name()));
  if (auto background = currentBackgroundImage()) out.push_back("background=" + quoted(background->name()));
}

}  // namespace ui
