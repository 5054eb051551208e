/*
 * Builds the shell's styled buttons. Each factory measures its title with word wrap and takes a
 * width from that measure, the icon's size and its padding. It then creates a custom button and
 * applies background images, title font and colours; some also add a tap target. The
 * clear-background button instead puts its icon in a tagged image subview and indents the title
 * past it, which is how replaceForegroundImage finds the icon. Background images are stretched by
 * helpers that use the resizable form from system 5 on.
 */
#include "Classes/shell/StyledButtons.h"

#include <algorithm>
#include <cmath>

#include "Classes/model/SystemVersion.h"
#include "Classes/shell/ShellTags.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace zarn {

namespace {

ui::Size measure(const std::string& text, const ui::Font& font, ui::Size within) {
  // Empty text measures as zero, so a button without a title is sized by its icon and padding
  // alone.
  return text.empty() ? ui::Size{} : ui::sizeWithFont(text, font, within, ui::LineBreakMode::WordWrap);
}

// Stretched over the whole button from 5.0 on with the given insets, else with a left cap (nothing
// when the image is missing).
std::shared_ptr<ui::Image> stretched(const std::shared_ptr<ui::Image>& image, ui::EdgeInsets insets, double leftCap,
                                     double topCap = 0) {
  if (!image) return nullptr;
  return systemIsAtLeast5() ? image->resizableImage(insets) : image->stretchableImage(leftCap, topCap);
}

std::shared_ptr<ui::Image> stretchableNamed(const std::string& name) {
  auto image = ui::Image::imageNamed(name);
  // Caps of 3 points on the left and top keep those edges of the small image from stretching.
  return image ? image->stretchableImage(3, 3) : nullptr;
}

std::shared_ptr<ui::Button> customButton(double width, double height) {
  // Each fixed-style factory below starts from a custom button at the origin, already at its final
  // size.
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::Rect(0, 0, width, height));
  return button;
}

}  // namespace

std::shared_ptr<ui::Button> buttonWithClearBackgroundWithText(const std::optional<std::string>& text,
                                                              std::shared_ptr<ui::Image> foregroundImage,
                                                              const ui::Font& font, const ui::Color& textColor,
                                                              const ui::Color& textColorHighlighted, double space,
                                                              double minWidth, double minHeight, double maxWidth,
                                                              double maxHeight) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setAdjustsImageWhenHighlighted(true);
  // The icon view is tagged so that replaceForegroundImage can find it and swap its picture later.
  auto icon = ui::ImageView::withImage(foregroundImage);
  icon->setTag(kStyledButtonIconTag);
  const ui::Size iconSize = ui::sizeOf(foregroundImage);
  // The text may use only the width left after the icon and the gap. For example, maxWidth 200, a
  // 24-wide icon and a gap of 6 leave 170.
  const ui::Size textSize = measure(text.value_or(""), font, {maxWidth - iconSize.width - space, maxHeight});

  // Example: text 80 x 18, icon 24 x 24, gap 6, minimum 60 x 30 and maximum 200 x 44 give W =
  // min(200, max(114, 60)) = 114 and H = min(44, max(28, 30)) = 30.
  const double width = std::min(maxWidth, std::max(textSize.width + space + iconSize.width + 4, minWidth));
  const double height = std::min(maxHeight, std::max(std::max(textSize.height, iconSize.height) + 4, minHeight));
  button->setBounds(ui::Rect(0, 0, width, height));

  // Continuing the example, o = ceil((114 - 6 - 24 - 80) / 2) = 2, which is half of the 4-point
  // padding.
  const double left = std::ceil((width - space - iconSize.width - textSize.width) / 2);
  icon->setFrame(ui::Rect(left, std::ceil((height - std::max(iconSize.height, textSize.height)) / 2), iconSize.width,
                          iconSize.height));
  // Setting the centre after the frame keeps the x at left and puts the icon's middle at half the
  // button's height.
  icon->setCenter({left + iconSize.width / 2, height / 2});
  button->addSubview(icon);

  button->setTitle(text);
  button->titleLabel()->setFont(font);
  // The title is left-aligned after an inset of icon plus gap, so it starts at o + iw + s: 2 + 24
  // + 6 = 32 in the example.
  button->setContentEdgeInsets({0, left + iconSize.width + space, 0, 0});
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  button->setTitleColor(textColor, ui::ControlStateNormal);
  button->setTitleColor(textColorHighlighted, ui::ControlStateHighlighted);
  return button;
}

void replaceForegroundImage(ui::Button& button, std::shared_ptr<ui::Image> image) {
  // A button without the tagged view, or whose tagged view is not an image view, is left
  // unchanged.
  if (auto icon = std::dynamic_pointer_cast<ui::ImageView>(button.viewWithTag(kStyledButtonIconTag))) {
    icon->setImage(std::move(image));
  }
}

std::shared_ptr<ui::Button> zarnBlueGrayButtonWithStandardWidth(double standardWidth, double, double maxHeight,
                                                                const std::string& text,
                                                                std::shared_ptr<ui::Image> foregroundImage) {
  const ui::Font font = ui::Font::boldSystemFontOfSize(14);
  // The text is measured within the standard width. Example: standard 100, text 90 and icon 20
  // give max(100, 90 + 20 + 15) = 125.
  const double textWidth = measure(text, font, {standardWidth, maxHeight}).width;
  auto button =
      customButton(std::max(standardWidth, textWidth + ui::sizeOf(foregroundImage).width + 5 + 10), maxHeight);
  button->setBackgroundImage(stretchableNamed("buttonGrayStretchable.png"), ui::ControlStateNormal);
  button->setBackgroundImage(stretchableNamed("buttonBlueOnePixel.png"), ui::ControlStateHighlighted);
  // The leading space separates the title from the image; empty text leaves the title unset.
  if (!text.empty()) button->setTitle(" " + text);
  button->titleLabel()->setFont(font);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setImage(std::move(foregroundImage));
  return button;
}

std::shared_ptr<ui::Button> facebookLoginButtonWithTarget(const void* target, ui::Control::Action action) {
  auto image = ui::Image::imageNamed("facebook_login_button.png");
  const ui::Size imageSize = ui::sizeForControl(image);
  // Half the raw image width, rounded up, sets the left cap and inset; the right inset is one
  // point more, so only the middle columns stretch.
  const double half = std::ceil(ui::sizeOf(image).width / 2);
  const std::string title = ns::localizedString("facebook_login_resizable_button");
  const ui::Font font = ui::Font::boldSystemFontOfSize(20);
  const double textWidth = measure(title, font, {200, imageSize.height}).width;

  // 199 is the sum of the 75-point and 124-point side insets set below, so the measured title fits
  // between them.
  auto button = customButton(std::max(textWidth + 199, imageSize.width), imageSize.height);
  button->setBackgroundImage(stretched(image, {0, half, 0, half + 1}, half), ui::ControlStateNormal);
  button->setTitle(title);
  button->titleLabel()->setFont(font);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
  button->setTitleShadowColor(ui::Color::blackColor());
  // The title is kept 75 points from the left edge and 124 from the right, and moved 2 points
  // down. It is then aligned right within that space.
  button->setContentEdgeInsets({2, 75, 0, 124});
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  button->addTarget(target, std::move(action), ui::ControlEventTouchUpInside);
  return button;
}

std::shared_ptr<ui::Button> zarnBlueButtonWithStandardWidth(double standardWidth, double, double maxHeight,
                                                            const std::string& text,
                                                            std::shared_ptr<ui::Image> foregroundImage,
                                                            double imageTextSpace, double fontSize, const void* target,
                                                            ui::Control::Action action) {
  auto image = ui::Image::imageNamed("blue_button_big.png");
  // Here the half is not rounded, and the left inset and cap are one point less than the right
  // inset.
  const double half = ui::sizeOf(image).width / 2;
  const ui::Font font = ui::Font::boldSystemFontOfSize(fontSize);
  const double textWidth = measure(text, font, {standardWidth, maxHeight}).width;

  // Three gaps of imageTextSpace pad the text and icon. Example: standard 120, text 100, icon 20
  // and space 5 give max(120, 135) = 135.
  auto button = customButton(
      std::max(standardWidth, textWidth + ui::sizeOf(foregroundImage).width + 3 * imageTextSpace), maxHeight);
  button->setBackgroundImage(stretched(image, {0, half - 1, 0, half}, half - 1), ui::ControlStateNormal);
  button->setTitle(" " + text);
  button->titleLabel()->setFont(font);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setImage(std::move(foregroundImage));
  button->addTarget(target, std::move(action), ui::ControlEventTouchUpInside);
  return button;
}

std::shared_ptr<ui::Button> buttonWith1PixelImage(std::shared_ptr<ui::Image> image, const std::string& title,
                                                  std::shared_ptr<ui::Image> foregroundImage, const ui::Font& font,
                                                  const ui::Color& textColor, double cornerRadius, double maxWidth,
                                                  double minWidth, double maxHeight, double imageTextSpace) {
  const double titleWidth = measure(title, font, {maxWidth, maxHeight}).width;
  auto button =
      customButton(std::max(minWidth, titleWidth + ui::sizeOf(foregroundImage).width + 3 * imageTextSpace), maxHeight);
  // Zero insets and zero caps let the whole image stretch over the button. A null image leaves the
  // background unset.
  if (image) button->setBackgroundImage(stretched(image, {}, 0), ui::ControlStateNormal);
  button->setTitle(" " + title);
  button->titleLabel()->setFont(font);
  button->setTitleColor(textColor, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
  button->setImage(std::move(foregroundImage));
  // Clipping to bounds makes the corner radius cut the background and the content as well.
  button->layer().cornerRadius = cornerRadius;
  button->setClipsToBounds(true);
  return button;
}

}  // namespace zarn
