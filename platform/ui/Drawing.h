#pragma once
// Recorded drawing. A view that draws itself records what it draws as a list of primitives on the
// current graphics context (filled and stroked rectangles, rounded rectangles and paths, text in a
// rectangle with its font and alignment, images), each with the colours and shadow in force.
// Nothing is rasterised; tests read view->recordedDrawing().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

class Image;

struct Shadow {
  Size offset;
  double blur = 0;
  std::optional<Color> color;  // none: no shadow
  friend bool operator==(const Shadow&, const Shadow&) = default;
};

// A path as the platform's Bezier path keeps it: elements plus the bounds of its points.
class BezierPath {
public:
  enum class ElementKind { MoveTo, LineTo, CurveTo, Close };
  struct Element {
    ElementKind kind;
    std::vector<Point> points;  // 1 for move and line, 3 for a curve (two controls, then the end)
  };

  static BezierPath rect(const Rect& rect);
  static BezierPath roundedRect(const Rect& rect, double cornerRadius);
  static BezierPath ovalInRect(const Rect& rect);

  void moveTo(Point p);
  void lineTo(Point p);
  void curveTo(Point end, Point control1, Point control2);
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  void close();

  const std::vector<Element>& elements() const { return elements_; }
  Rect bounds() const;  // of every point, controls included
  bool isEmpty() const { return elements_.empty(); }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }
  // The rounded rectangle it was made as, when it was made as one.
  std::optional<double> cornerRadius() const { return cornerRadius_; }

  // Record on the current context (nothing happens outside a drawing pass).
  void fill() const;
  void stroke() const;

private:
  std::vector<Element> elements_;
  double lineWidth_ = 1;
  std::optional<double> cornerRadius_;
  Point current_;
};

struct DrawingPrimitive {
  enum class Kind { FillRect, StrokeRect, FillRoundedRect, StrokeRoundedRect, FillPath, StrokePath, Text, Image };
  Kind kind = Kind::FillRect;
  Rect rect;                // the rectangle, the path's bounds, the text's or the image's rectangle
  double cornerRadius = 0;  // rounded rectangles
  Color color;              // fill colour for fills and text, stroke colour for strokes
  double lineWidth = 1;     // strokes
  BezierPath path;          // paths
  std::string text;         // text
  Font font;
  TextAlignment alignment = TextAlignment::Left;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  std::shared_ptr<const Image> image;  // images
  double alpha = 1;                    // images
  Shadow shadow;                       // the shadow in force
};

std::string toString(DrawingPrimitive::Kind kind);

class Drawing {
public:
  const std::vector<DrawingPrimitive>& primitives() const { return primitives_; }
  std::vector<DrawingPrimitive> primitivesOfKind(DrawingPrimitive::Kind kind) const;
  bool empty() const { return primitives_.empty(); }
  std::size_t size() const { return primitives_.size(); }
  void add(DrawingPrimitive primitive) { primitives_.push_back(std::move(primitive)); }
  void clear() { primitives_.clear(); }

private:
  std::vector<DrawingPrimitive> primitives_;
};

// The context a drawRect records on: the state (colours, line width, shadow) with save/restore.
class GraphicsContext {
public:
  explicit GraphicsContext(Drawing& drawing) : drawing_(drawing) {}

  void saveState() { stack_.push_back(state_); }
  void restoreState();

  void setFillColor(const Color& color) { state_.fill = color; }
  void setStrokeColor(const Color& color) { state_.stroke = color; }
  void setLineWidth(double width) { state_.lineWidth = width; }
  void setShadow(Size offset, double blur, std::optional<Color> color = Color::blackColor().withAlpha(1.0 / 3));
  void clearShadow() { state_.shadow = {}; }
  const Color& fillColor() const { return state_.fill; }
  const Shadow& shadow() const { return state_.shadow; }

  void fillRect(const Rect& rect);
  void strokeRect(const Rect& rect);
  void fillPath(const BezierPath& path);
  void strokePath(const BezierPath& path);
  // Text in the fill colour, wrapped within the rectangle; answers the size it takes.
  Size drawText(const std::string& text, const Rect& rect, const Font& font,
                LineBreakMode mode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left);
  Size drawTextAtPoint(const std::string& text, Point point, const Font& font);
  void drawImage(const std::shared_ptr<const Image>& image, const Rect& rect, double alpha = 1);
  void drawImageAtPoint(const std::shared_ptr<const Image>& image, Point point, double alpha = 1);

  const Drawing& drawing() const { return drawing_; }

private:
  struct State {
    Color fill = Color::blackColor();
    Color stroke = Color::blackColor();
    double lineWidth = 1;
    Shadow shadow;
  };
  DrawingPrimitive make(DrawingPrimitive::Kind kind, const Rect& rect) const;
  Drawing& drawing_;
  State state_;
  std::vector<State> stack_;
};

// The context of the drawing pass in progress, or nullptr.
GraphicsContext* currentContext();

// Makes `context` current while it lives (the display pass and image renderers use it).
class ContextScope {
public:
  explicit ContextScope(GraphicsContext& context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

private:
  GraphicsContext* previous_;
};

}  // namespace ui
