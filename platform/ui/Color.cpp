/*
 * Converts colours between RGB and hue, saturation and brightness, all from 0 to 1, and formats
 * them as text.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ui/Geometry.h"

namespace ui {

// A negative hue wraps too, so -0.25 acts as 0.75. For hue 0.5, saturation 1 and brightness 1: h =
// 3, sector 3, f = 0, giving (0, 1, 1).
Color Color::hsb(double hue, double saturation, double brightness, double a) {
  const double h = (hue - std::floor(hue)) * 6;  // hue 1 wraps to 0
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double v = brightness;
  const double p = v * (1 - saturation);
  const double q = v * (1 - saturation * f);
  const double t = v * (1 - saturation * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

// Reverses hsb: for (0, 1, 1) green is largest, so h = 2 + 1 = 3 and hue = 3 / 6 = 0.5. Ties go to
// red, which is checked first.
void Color::getHSB(double& hue, double& saturation, double& brightness) const {
  const double maxC = std::max({red, green, blue});
  const double minC = std::min({red, green, blue});
  const double delta = maxC - minC;
  brightness = maxC;
  saturation = maxC == 0 ? 0 : delta / maxC;
  if (delta == 0) {
    hue = 0;
    return;
  }
  double h;
  if (maxC == red)
    h = (green - blue) / delta;
  else if (maxC == green)
    h = 2 + (blue - red) / delta;
  else
    h = 4 + (red - green) / delta;
  h /= 6;
  if (h < 0) h += 1;
  hue = h;
}

// Channels are scaled to 255 and rounded to three decimals, so red 0.5 prints 127.5; alpha stays
// unscaled.
std::string toString(const Color& c) {
  return fmt::format("rgba({}, {}, {}, {})", formatNumber(std::round(c.red * 255 * 1000) / 1000),
                     formatNumber(std::round(c.green * 255 * 1000) / 1000),
                     formatNumber(std::round(c.blue * 255 * 1000) / 1000), formatNumber(c.alpha));
}

}  // namespace ui
