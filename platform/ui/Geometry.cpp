/*
 * Implements rectangle arithmetic on standardised edges, with a null rectangle (an infinite
 * origin) meaning no area at all, plus affine transforms composed as row-vector matrices and a
 * number format that rounds to a millionth. Intersection and containment treat null as meeting
 * nothing, while union treats it as adding nothing. Transforms built by translate, scale and
 * rotate put the new step before the existing one, so points go through the new step first.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include <fmt/format.h>

namespace ui {

namespace {
constexpr Float kInfinity = std::numeric_limits<Float>::infinity();
}

// The null rectangle has an infinite origin; isNull checks only the origin, so any rectangle whose
// x or y is infinite counts as null.
Rect Rect::null() { return Rect(kInfinity, kInfinity, 0, 0); }
bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

// Min and max take the smaller or larger of origin and origin plus size, so a negative width
// counts backwards: Rect(10, 0, -4, 1) spans x 6 to 10. The mid values need no such care.
Float Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
Float Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
Float Rect::midX() const { return origin.x + size.width / 2; }
Float Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
Float Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
Float Rect::midY() const { return origin.y + size.height / 2; }

bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

Rect Rect::standardized() const {
  if (isNull()) return *this;
  return Rect(minX(), minY(), std::abs(size.width), std::abs(size.height));
}

// Insets the standardised rectangle on both sides; an inset larger than half the width or height
// gives null, e.g. a width of 10 inset by 6 would leave -2.
Rect Rect::insetBy(Float dx, Float dy) const {
  Rect r = standardized();
  r.origin.x += dx;
  r.origin.y += dy;
  r.size.width -= 2 * dx;
  r.size.height -= 2 * dy;
  if (r.size.width < 0 || r.size.height < 0) return null();
  return r;
}

// Unlike insetBy, works on the rectangle as given, without standardising, and never returns null;
// large insets leave a negative size.
Rect Rect::inset(const EdgeInsets& e) const {
  return Rect(origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom);
}

Rect Rect::offsetBy(Float dx, Float dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }

// Floors the min edges and ceils the max edges: {{0.5, 1.2}, {2, 1}} becomes {{0, 1}, {3, 2}}.
Rect Rect::integral() const {
  if (isNull()) return *this;
  const Float x0 = std::floor(minX()), y0 = std::floor(minY());
  const Float x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::intersection(const Rect& other) const {
  if (isNull() || other.isNull()) return null();
  const Float x0 = std::max(minX(), other.minX()), y0 = std::max(minY(), other.minY());
  const Float x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
  // Touching edges give a zero-size rectangle rather than null; only a gap gives null.
  // intersects() then rejects the zero area.
  if (x1 < x0 || y1 < y0) return null();
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& other) const {
  if (isNull()) return other;
  if (other.isNull()) return *this;
  const Float x0 = std::min(minX(), other.minX()), y0 = std::min(minY(), other.minY());
  const Float x1 = std::max(maxX(), other.maxX()), y1 = std::max(maxY(), other.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Rect::intersects(const Rect& other) const {
  const Rect r = intersection(other);
  return !r.isNull() && r.width() > 0 && r.height() > 0;
}

bool Rect::contains(Point p) const {
  if (isNull()) return false;
  // Half-open: a point on the max edge is outside, so two rectangles that share an edge never both
  // contain a point of it.
  return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& other) const {
  if (isNull() || other.isNull()) return false;
  return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

AffineTransform AffineTransform::makeTranslation(Float tx, Float ty) { return {1, 0, 0, 1, tx, ty}; }
AffineTransform AffineTransform::makeScale(Float sx, Float sy) { return {sx, 0, 0, sy, 0, 0}; }
AffineTransform AffineTransform::makeRotation(Float radians) {
  // Quarter turns are exact: the last bits of cos and sin would otherwise leave 1e-17 in a frame.
  auto snap = [](Float v) {
    if (std::abs(v) < 1e-15) return 0.0;
    if (std::abs(std::abs(v) - 1) < 1e-15) return v > 0 ? 1.0 : -1.0;
    return v;
  };
  const Float c = snap(std::cos(radians)), s = snap(std::sin(radians));
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  // The row-vector product of this and t: points go through this first, then t.
  return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
          c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::translate(Float x, Float y) const { return makeTranslation(x, y).concat(*this); }
AffineTransform AffineTransform::scale(Float sx, Float sy) const { return makeScale(sx, sy).concat(*this); }
AffineTransform AffineTransform::rotate(Float radians) const { return makeRotation(radians).concat(*this); }

AffineTransform AffineTransform::inverted() const {
  const Float det = a * d - b * c;
  // A singular matrix (determinant 0, e.g. a zero scale) is returned unchanged.
  if (det == 0) return *this;
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Point AffineTransform::apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
Size AffineTransform::apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }

Rect AffineTransform::apply(const Rect& r) const {
  if (r.isNull()) return r;
  // Maps all four corners, since a rotation can put any corner at an extreme; the result is
  // axis-aligned, so a 45-degree turn of a square grows its box.
  const Point corners[] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                           apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  Float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::string formatNumber(Float value) {
  constexpr Float kSteps = 1e6;
  // Non-finite values skip rounding and print as fmt formats them.
  const Float rounded = std::isfinite(value) ? std::round(value * kSteps) / kSteps : value;
  if (rounded == 0) return "0";  // also folds -0
  return fmt::format("{}", rounded);
}

std::string toString(Point p) { return fmt::format("{{{}, {}}}", formatNumber(p.x), formatNumber(p.y)); }
std::string toString(Size s) { return fmt::format("{{{}, {}}}", formatNumber(s.width), formatNumber(s.height)); }
std::string toString(const Rect& r) { return fmt::format("{{{}, {}}}", toString(r.origin), toString(r.size)); }
std::string toString(const EdgeInsets& e) {
  return fmt::format("{{{}, {}, {}, {}}}", formatNumber(e.top), formatNumber(e.left), formatNumber(e.bottom),
                     formatNumber(e.right));
}

std::ostream& operator<<(std::ostream& out, Point p) { return out << toString(p); }
std::ostream& operator<<(std::ostream& out, Size s) { return out << toString(s); }
std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << toString(r); }
std::ostream& operator<<(std::ostream& out, const EdgeInsets& e) { return out << toString(e); }

}  // namespace ui
