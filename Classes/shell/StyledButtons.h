#pragma once
// The system's styled buttons (the platform button's "Zarn" category).
//
// The clear-background button (player and TV controls): an icon (an image view tagged 100001) and
// a text side by side, centred as a group. With T the text's size in the font within
// (maxWidth - icon width - s) x maxHeight and the icon iw x ih:
//   W = min(maxWidth, max(T.w + s + iw + 4, minWidth)),  H = min(maxHeight, max(max(T.h, ih) + 4, minHeight)),
//   o = ceil((W - s - iw - T.w) / 2); the icon at x = o, centred vertically; the text from o + iw + s.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace zarn {

std::shared_ptr<ui::Button> buttonWithClearBackgroundWithText(const std::optional<std::string>& text,
                                                              std::shared_ptr<ui::Image> foregroundImage,
                                                              const ui::Font& font, const ui::Color& textColor,
                                                              const ui::Color& textColorHighlighted,
                                                              double spaceBetweenImageAndText, double minWidth,
                                                              double minHeight, double maxWidth, double maxHeight);

// Shows `image` in the button's tagged icon view; nothing when it has none.
void replaceForegroundImage(ui::Button& button, std::shared_ptr<ui::Image> image);

// Grey, blue when highlighted; width max(standard width, text + icon + 15); the maximum width is
// not used.
std::shared_ptr<ui::Button> zarnBlueGrayButtonWithStandardWidth(double standardWidth, double maxWidth, double maxHeight,
                                                                const std::string& text,
                                                                std::shared_ptr<ui::Image> foregroundImage);

// The Facebook sign-in button: width max(text + 199, image width), the image's height.
std::shared_ptr<ui::Button> facebookLoginButtonWithTarget(const void* target, ui::Control::Action action);

// The big blue button: width max(standard width, text + icon + 3 s), the maximum height.
std::shared_ptr<ui::Button> zarnBlueButtonWithStandardWidth(double standardWidth, double maxWidth, double maxHeight,
                                                            const std::string& text,
                                                            std::shared_ptr<ui::Image> foregroundImage,
                                                            double imageTextSpace, double fontSize, const void* target,
                                                            ui::Control::Action action);

// A one-pixel image stretched over a button with rounded corners: width max(minimum width,
// title + icon + 3 s), the maximum height.
std::shared_ptr<ui::Button> buttonWith1PixelImage(std::shared_ptr<ui::Image> image, const std::string& title,
                                                  std::shared_ptr<ui::Image> foregroundImage, const ui::Font& font,
                                                  const ui::Color& textColor, double cornerRadius, double maxWidth,
                                                  double minWidth, double maxHeight, double imageTextSpace);

}  // namespace zarn
