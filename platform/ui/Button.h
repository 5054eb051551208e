#pragma once
// A button: per-state titles, title colours, images and background images; a title label and an
// image view laid out in the content area.
//
// Per-state values fall back to the normal state's value when a state has none of its own.
// Layout: the content area is the bounds less contentEdgeInsets. The image (at its size) and the
// title (its one-line size, cut to the room left) sit side by side, image first, as a group placed
// by the content alignments (centred by default); the image's area is the content area less
// imageEdgeInsets and the title's less titleEdgeInsets, so an inset moves its part by half its value
// when centred. The background image fills the bounds.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace ui {

class Label;
class ImageView;

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
  explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
  static std::shared_ptr<Button> create(Rect frame = {}) { return std::make_shared<Button>(frame); }
  static std::shared_ptr<Button> buttonWithType(ButtonType type);

  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, unsigned state = ControlStateNormal);
  std::optional<std::string> titleForState(unsigned state) const;
  void setTitleColor(std::optional<Color> color, unsigned state = ControlStateNormal);
  std::optional<Color> titleColorForState(unsigned state) const;
  void setTitleShadowColor(std::optional<Color> color, unsigned state = ControlStateNormal);
  std::optional<Color> titleShadowColorForState(unsigned state) const;
  void setImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
  std::shared_ptr<Image> imageForState(unsigned state) const;
  void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
  std::shared_ptr<Image> backgroundImageForState(unsigned state) const;

  // The values for the current state.
  std::string currentTitle() const;
  std::optional<Color> currentTitleColor() const;
  std::shared_ptr<Image> currentImage() const;
  std::shared_ptr<Image> currentBackgroundImage() const;

  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<ImageView> imageView() const { return imageView_; }

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets insets) {
    contentInsets_ = insets;
    setNeedsLayout();
  }
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets) {
    titleInsets_ = insets;
    setNeedsLayout();
  }
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets insets) {
    imageInsets_ = insets;
    setNeedsLayout();
  }
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool value) { adjustsImageWhenHighlighted_ = value; }
  bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
  void setShowsTouchWhenHighlighted(bool value) { showsTouchWhenHighlighted_ = value; }

  Rect contentRectForBounds(const Rect& bounds) const;
  Rect titleRectForContentRect(const Rect& contentRect) const;
  Rect imageRectForContentRect(const Rect& contentRect) const;

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  void drawRect(const Rect& rect) override;
  void describeProperties(std::vector<std::string>& out) const override;

protected:
  void stateDidChange() override;

private:
  template <class T>
  static T lookup(const std::map<unsigned, T>& values, unsigned state);
  void updateContent();
  Size titleSize() const;
  Size imageSize() const;

  ButtonType type_;
  std::map<unsigned, std::optional<std::string>> titles_;
  std::map<unsigned, std::optional<Color>> titleColors_;
  std::map<unsigned, std::optional<Color>> titleShadowColors_;
  std::map<unsigned, std::shared_ptr<Image>> images_;
  std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
  bool adjustsImageWhenHighlighted_ = true;
  bool showsTouchWhenHighlighted_ = false;
};

}  // namespace ui
