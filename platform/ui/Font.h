#pragma once
// The font model: a name and a size. Nothing is rasterised; the names only choose the weight that the
// text metrics (TextMetrics.h) apply. The system font is "Helvetica", the bold system font
// "Helvetica-Bold"; any other name is accepted as a font of the bundle ("ProximaNovaA-Black").

#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

enum class FontWeight { Light, Regular, Semibold, Bold, Black };

class Font {
public:
  Font() : Font(systemFontOfSize(17)) {}
  static Font systemFontOfSize(Float size);
  static Font boldSystemFontOfSize(Float size);
  static Font italicSystemFontOfSize(Float size);
  static Font fontWithName(std::string name, Float size);
  static Float systemFontSize() { return 14; }
  static Float labelFontSize() { return 17; }
  static Float buttonFontSize() { return 18; }

  Font fontWithSize(Float size) const { return fontWithName(name_, size); }

  const std::string& fontName() const { return name_; }
  std::string familyName() const;  // the name before its "-Style" suffix
  Float pointSize() const { return size_; }
  FontWeight weight() const;

  // Vertical metrics, in points (TextMetrics.cpp holds the rules).
  Float ascender() const;
  Float descender() const;  // negative, below the baseline
  Float capHeight() const;
  Float xHeight() const;
  Float lineHeight() const;  // distance between baselines of wrapped lines
  Float leading() const { return lineHeight(); }

  friend bool operator==(const Font&, const Font&) = default;

private:
  Font(std::string name, Float size) : name_(std::move(name)), size_(size) {}
  std::string name_;
  Float size_ = 17;
};

std::string toString(const Font& font);  // "Helvetica-Bold 15"

}  // namespace ui
