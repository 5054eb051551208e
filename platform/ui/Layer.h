#pragma once
// The layer state that screens set on a view (corners, border, shadow, anchor point) and the layer
// animations they add. Nothing is composited: tests read the values back.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

// A layer animation as added by a screen (a key-frame animation of "position", for example):
// stored for tests; its `onStop` runs on the run loop after its duration (see View::addLayerAnimation).
struct LayerAnimation {
  std::string keyPath;
  std::vector<Point> values;                 // key-frame values of point-valued key paths
  std::vector<double> keyTimes;              // 0...1
  std::vector<std::string> timingFunctions;  // "easeIn", "easeOut", "easeInEaseOut", "linear"
  double duration = 0.25;
  bool removedOnCompletion = true;
  std::string fillMode = "removed";  // or "forwards", "backwards", "both"
};

// A gradient layer placed under a layer's content (its bottom sublayer): colours spread evenly from
// the start point to the end point (unit coordinates of `frame`).
struct LayerGradient {
  std::vector<Color> colors;
  Point startPoint{0.5, 0};
  Point endPoint{0.5, 1};
  Rect frame;
  bool opaque = false;
};

struct Layer {
  double cornerRadius = 0;
  double borderWidth = 0;
  Color borderColor = Color::blackColor();
  Color shadowColor = Color::blackColor();
  double shadowOpacity = 0;
  Size shadowOffset{0, -3};
  double shadowRadius = 3;
  std::optional<Rect> shadowPath;  // a rectangular shadow path, when one is set
  bool masksToBounds = false;
  bool shouldRasterize = false;
  double rasterizationScale = 1;
  double zPosition = 0;
  // The point of the bounds (in unit coordinates) that sits at the view's center. Changing it keeps
  // the center and moves the frame, as on the platform.
  Point anchorPoint{0.5, 0.5};
  std::optional<LayerGradient> gradient;
  // Animations added by key and still running (or kept because they fill forwards).
  std::map<std::string, LayerAnimation> animations;
};

}  // namespace ui
