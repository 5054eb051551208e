/*
 * Records drawing instead of rasterising it. ContextScope sets a single global current-context
 * pointer, and BezierPath::fill and stroke record on whatever context it holds, so outside a scope
 * they record nothing. BezierPath builds a list of elements whose points also give its bounds.
 * GraphicsContext turns each fill, stroke, text or image call into a DrawingPrimitive that copies
 * the colours, line width and shadow of its current state, then appends it to the Drawing it was
 * built on.
 */
#include "platform/ui/Drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/Image.h"

namespace ui {

namespace {
GraphicsContext* gCurrentContext = nullptr;  // main thread only, like all drawing
}

GraphicsContext* currentContext() { return gCurrentContext; }

// The scope keeps the context that was current before it, so scopes nest: destroying one puts back
// the outer context. Scopes must therefore end in the reverse order they began.
ContextScope::ContextScope(GraphicsContext& context) : previous_(gCurrentContext) { gCurrentContext = &context; }
ContextScope::~ContextScope() { gCurrentContext = previous_; }

BezierPath BezierPath::rect(const Rect& r) {
  BezierPath path;
  path.moveTo({r.minX(), r.minY()});
  path.lineTo({r.maxX(), r.minY()});
  path.lineTo({r.maxX(), r.maxY()});
  path.lineTo({r.minX(), r.maxY()});
  path.close();
  return path;
}

BezierPath BezierPath::roundedRect(const Rect& r, double radius) {
  // The radius is clamped to half the shorter side and never goes below zero: a 20×10 rectangle
  // asked for radius 8 gets arcs of radius 5.
  const double rad = std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
  BezierPath path;
  const double pi = std::numbers::pi;
  path.moveTo({r.minX() + rad, r.minY()});
  path.lineTo({r.maxX() - rad, r.minY()});
  // Each corner arc is a quarter turn with increasing angle, starting where the previous straight
  // edge ended.
  path.addArc({r.maxX() - rad, r.minY() + rad}, rad, -pi / 2, 0, true);
  path.lineTo({r.maxX(), r.maxY() - rad});
  path.addArc({r.maxX() - rad, r.maxY() - rad}, rad, 0, pi / 2, true);
  path.lineTo({r.minX() + rad, r.maxY()});
  path.addArc({r.minX() + rad, r.maxY() - rad}, rad, pi / 2, pi, true);
  path.lineTo({r.minX(), r.minY() + rad});
  path.addArc({r.minX() + rad, r.minY() + rad}, rad, pi, 3 * pi / 2, true);
  path.close();
  // This keeps the radius as asked, not the clamped one, so the 20×10 example reports 8 while its
  // arcs use 5. Only this factory sets it, which is what makes fillPath and strokePath record a
  // rounded-rectangle kind.
  path.cornerRadius_ = radius;
  return path;
}

BezierPath BezierPath::ovalInRect(const Rect& r) {
  BezierPath path;
  const double pi = std::numbers::pi;
  const double rx = r.width() / 2, ry = r.height() / 2;
  const Point c = r.center();
  // Four quarter curves with the usual control distance.
  const double k = 0.5522847498;
  // The path starts at the right-most point. curveTo takes the end first and then the two
  // controls, although each element stores the controls first.
  path.moveTo({c.x + rx, c.y});
  path.curveTo({c.x, c.y + ry}, {c.x + rx, c.y + k * ry}, {c.x + k * rx, c.y + ry});
  path.curveTo({c.x - rx, c.y}, {c.x - k * rx, c.y + ry}, {c.x - rx, c.y + k * ry});
  path.curveTo({c.x, c.y - ry}, {c.x - rx, c.y - k * ry}, {c.x - k * rx, c.y - ry});
  path.curveTo({c.x + rx, c.y}, {c.x + k * rx, c.y - ry}, {c.x + rx, c.y - k * ry});
  path.close();
  (void)pi;
  return path;
}

void BezierPath::moveTo(Point p) {
  elements_.push_back({ElementKind::MoveTo, {p}});
  current_ = p;
}

void BezierPath::lineTo(Point p) {
  elements_.push_back({ElementKind::LineTo, {p}});
  current_ = p;
}

void BezierPath::curveTo(Point end, Point control1, Point control2) {
  elements_.push_back({ElementKind::CurveTo, {control1, control2, end}});
  current_ = end;
}

void BezierPath::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  // Kept as line segments every 15 degrees: enough for bounds and for tests that read the points.
  const Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
  // On an empty path the arc opens a subpath at its start point; otherwise a straight line joins
  // the current point to it.
  if (elements_.empty())
    moveTo(start);
  else
    lineTo(start);
  // The sweep is normalised to the asked direction: clockwise from 3π/2 to 0 gives −3π/2 + 2π =
  // π/2.
  double sweep = endAngle - startAngle;
  const double full = 2 * std::numbers::pi;
  if (clockwise && sweep < 0) sweep += full;
  if (!clockwise && sweep > 0) sweep -= full;
  // This makes one segment per 15° or part of one, and at least one: a quarter turn gives 6
  // segments, and a zero sweep gives 1 whose end repeats the start.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 12))));
  for (int i = 1; i <= steps; ++i) {
    const double angle = startAngle + sweep * i / steps;
    lineTo({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
}

void BezierPath::close() { elements_.push_back({ElementKind::Close, {}}); }

Rect BezierPath::bounds() const {
  Rect result = Rect::null();
  for (const auto& element : elements_) {
    // Every point, curve controls included, is unioned as a zero-size rectangle. A null start lets
    // the first point seed the bounds.
    for (const Point& p : element.points) result = result.unionWith(Rect(p.x, p.y, 0, 0));
  }
  // A path with no points answers an empty Rect rather than a null one.
  return result.isNull() ? Rect() : result;
}

void BezierPath::fill() const {
  if (auto* context = currentContext()) context->fillPath(*this);
}

void BezierPath::stroke() const {
  if (auto* context = currentContext()) {
    // Saving and restoring the state keeps the path's line width from applying to later strokes on
    // the same context.
    context->saveState();
    context->setLineWidth(lineWidth_);
    context->strokePath(*this);
    context->restoreState();
  }
}

std::string toString(DrawingPrimitive::Kind kind) {
  switch (kind) {
    case DrawingPrimitive::Kind::FillRect:
      return "fillRect";
    case DrawingPrimitive::Kind::StrokeRect:
      return "strokeRect";
    case DrawingPrimitive::Kind::FillRoundedRect:
      return "fillRoundedRect";
    case DrawingPrimitive::Kind::StrokeRoundedRect:
      return "strokeRoundedRect";
    case DrawingPrimitive::Kind::FillPath:
      return "fillPath";
    case DrawingPrimitive::Kind::StrokePath:
      return "strokePath";
    case DrawingPrimitive::Kind::Text:
      return "text";
    case DrawingPrimitive::Kind::Image:
      return "image";
  }
  return "?";
}

std::vector<DrawingPrimitive> Drawing::primitivesOfKind(DrawingPrimitive::Kind kind) const {
  std::vector<DrawingPrimitive> result;
  for (const auto& p : primitives_) {
    if (p.kind == kind) result.push_back(p);
  }
  return result;
}

// A restore with nothing saved is ignored and leaves the current state as it is.
void GraphicsContext::restoreState() {
  if (stack_.empty()) return;
  state_ = stack_.back();
  stack_.pop_back();
}

void GraphicsContext::setShadow(Size offset, double blur, std::optional<Color> color) {
  state_.shadow = {offset, blur, color};
}

DrawingPrimitive GraphicsContext::make(DrawingPrimitive::Kind kind, const Rect& rect) const {
  DrawingPrimitive p;
  p.kind = kind;
  p.rect = rect;
  p.lineWidth = state_.lineWidth;
  p.shadow = state_.shadow;
  // Text and image primitives also take the fill colour; only the three stroke kinds take the
  // stroke colour.
  const bool stroke = kind == DrawingPrimitive::Kind::StrokeRect || kind == DrawingPrimitive::Kind::StrokeRoundedRect ||
                      kind == DrawingPrimitive::Kind::StrokePath;
  p.color = stroke ? state_.stroke : state_.fill;
  return p;
}

void GraphicsContext::fillRect(const Rect& rect) { drawing_.add(make(DrawingPrimitive::Kind::FillRect, rect)); }
void GraphicsContext::strokeRect(const Rect& rect) { drawing_.add(make(DrawingPrimitive::Kind::StrokeRect, rect)); }

void GraphicsContext::fillPath(const BezierPath& path) {
  // A path made by roundedRect is recorded as a rounded rectangle with its bounds; any other path
  // is recorded as a plain path with cornerRadius 0.
  const bool rounded = path.cornerRadius().has_value();
  auto p = make(rounded ? DrawingPrimitive::Kind::FillRoundedRect : DrawingPrimitive::Kind::FillPath, path.bounds());
  p.cornerRadius = path.cornerRadius().value_or(0);
  p.path = path;
  drawing_.add(std::move(p));
}

void GraphicsContext::strokePath(const BezierPath& path) {
  const bool rounded = path.cornerRadius().has_value();
  auto p =
      make(rounded ? DrawingPrimitive::Kind::StrokeRoundedRect : DrawingPrimitive::Kind::StrokePath, path.bounds());
  p.cornerRadius = path.cornerRadius().value_or(0);
  p.path = path;
  drawing_.add(std::move(p));
}

Size GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font, LineBreakMode mode,
                               TextAlignment alignment) {
  auto p = make(DrawingPrimitive::Kind::Text, rect);
  p.text = text;
  p.font = font;
  p.lineBreakMode = mode;
  p.alignment = alignment;
  drawing_.add(std::move(p));
  // The answer is the measured size of the text wrapped within the rectangle's size, not the
  // rectangle itself.
  return sizeWithFont(text, font, rect.size, mode);
}

Size GraphicsContext::drawTextAtPoint(const std::string& text, Point point, const Font& font) {
  // The text is measured first and recorded in that measured rectangle, keeping the default
  // line-break mode and alignment.
  const Size size = sizeWithFont(text, font);
  auto p = make(DrawingPrimitive::Kind::Text, Rect(point, size));
  p.text = text;
  p.font = font;
  drawing_.add(std::move(p));
  return size;
}

void GraphicsContext::drawImage(const std::shared_ptr<const Image>& image, const Rect& rect, double alpha) {
  // A null image records nothing.
  if (!image) return;
  auto p = make(DrawingPrimitive::Kind::Image, rect);
  p.image = image;
  p.alpha = alpha;
  drawing_.add(std::move(p));
}

void GraphicsContext::drawImageAtPoint(const std::shared_ptr<const Image>& image, Point point, double alpha) {
  if (!image) return;
  drawImage(image, Rect(point, image->size()), alpha);
}

}  // namespace ui
