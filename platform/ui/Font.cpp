/*
 * Builds fonts from a name and a size, and reads the family and the weight out of the part of the
 * name after its first dash; a name without a dash is a regular-weight family of its own.
 */
#include "platform/ui/Font.h"

#include <fmt/format.h>

#include "platform/foundation/TextCase.h"

namespace ui {

Font Font::systemFontOfSize(Float size) { return Font("Helvetica", size); }
Font Font::boldSystemFontOfSize(Float size) { return Font("Helvetica-Bold", size); }
Font Font::italicSystemFontOfSize(Float size) { return Font("Helvetica-Oblique", size); }
Font Font::fontWithName(std::string name, Float size) { return Font(std::move(name), size); }

std::string Font::familyName() const {
  const auto dash = name_.find('-');
  return dash == std::string::npos ? name_ : name_.substr(0, dash);
}

// The checks run in this order because "semibold" contains "bold": "Helvetica-Bold" gives Bold,
// "X-SemiBold" lowercases to "semibold" and gives Semibold, and "Helvetica-Oblique" falls through
// to Regular.
FontWeight Font::weight() const {
  const auto dash = name_.find('-');
  if (dash == std::string::npos) return FontWeight::Regular;
  const std::string style = ns::asciiLowercased(std::string_view(name_).substr(dash + 1));
  if (style.find("black") != std::string::npos || style.find("heavy") != std::string::npos) return FontWeight::Black;
  if (style.find("semibold") != std::string::npos || style.find("medium") != std::string::npos) {
    return FontWeight::Semibold;
  }
  if (style.find("bold") != std::string::npos) return FontWeight::Bold;
  if (style.find("light") != std::string::npos || style.find("thin") != std::string::npos) return FontWeight::Light;
  return FontWeight::Regular;
}

std::string toString(const Font& font) { return fmt::format("{} {}", font.fontName(), formatNumber(font.pointSize())); }

}  // namespace ui
