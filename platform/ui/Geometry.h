#pragma once
// Points, sizes, rectangles, edge insets and affine transforms, in points, as doubles. Geometry is
// exact: nothing is rounded unless a caller asks for it (integral()).

#include <iosfwd>
#include <string>

namespace ui {

using Float = double;

// Point and Size have constructors so that Point(x, y) builds on compilers without parenthesised
// aggregate initialisation (clang before 16).
struct Point {
  Float x = 0;
  Float y = 0;
  constexpr Point() = default;
  constexpr Point(Float x, Float y) : x(x), y(y) {}
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  Float width = 0;
  Float height = 0;
  constexpr Size() = default;
  constexpr Size(Float width, Float height) : width(width), height(height) {}
  friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
  Float top = 0;
  Float left = 0;
  Float bottom = 0;
  Float right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(Float x, Float y, Float width, Float height) : origin{x, y}, size{width, height} {}
  Rect(Point o, Size s) : origin(o), size(s) {}
  static Rect zero() { return {}; }
  static Rect null();  // the "no rectangle" value (an empty intersection)

  Float x() const { return origin.x; }
  Float y() const { return origin.y; }
  Float width() const { return size.width; }
  Float height() const { return size.height; }
  // Edges of the standardised rectangle (a negative size counts from the origin backwards).
  Float minX() const;
  Float midX() const;
  Float maxX() const;
  Float minY() const;
  Float midY() const;
  Float maxY() const;
  Point center() const { return {midX(), midY()}; }

  bool isEmpty() const;  // zero or negative area, or null
  bool isNull() const;
  Rect standardized() const;
  Rect insetBy(Float dx, Float dy) const;
  Rect inset(const EdgeInsets& insets) const;
  Rect offsetBy(Float dx, Float dy) const;
  Rect integral() const;                       // smallest rectangle with whole-point edges that contains this one
  Rect intersection(const Rect& other) const;  // null when they do not meet
  Rect unionWith(const Rect& other) const;
  bool intersects(const Rect& other) const;
  bool contains(Point p) const;  // min edges inclusive, max edges exclusive
  bool contains(const Rect& other) const;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// The 2-D affine transform [a b 0; c d 0; tx ty 1]; points are row vectors (x' = a x + c y + tx).
struct AffineTransform {
  Float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform makeTranslation(Float tx, Float ty);
  static AffineTransform makeScale(Float sx, Float sy);
  static AffineTransform makeRotation(Float radians);

  bool isIdentity() const { return *this == AffineTransform{}; }
  // `this` first, then `then` (the platform's concat(t1, t2)).
  AffineTransform concat(const AffineTransform& then) const;
  // These apply the new step before the existing transform, as the platform's translate/scale/rotate do.
  AffineTransform translate(Float tx, Float ty) const;
  AffineTransform scale(Float sx, Float sy) const;
  AffineTransform rotate(Float radians) const;
  AffineTransform inverted() const;  // itself when it cannot be inverted

  Point apply(Point p) const;
  Size apply(Size s) const;         // no translation
  Rect apply(const Rect& r) const;  // bounding box of the transformed corners

  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// "{x, y}", "{{x, y}, {w, h}}" with the shortest decimal form of each number, rounded to a millionth
// so that the noise of sums (251.99999999999997) prints as the value meant (252).
std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
std::string toString(const EdgeInsets& e);
std::string formatNumber(Float value);

// For test messages.
std::ostream& operator<<(std::ostream& out, Point p);
std::ostream& operator<<(std::ostream& out, Size s);
std::ostream& operator<<(std::ostream& out, const Rect& r);
std::ostream& operator<<(std::ostream& out, const EdgeInsets& e);

}  // namespace ui
