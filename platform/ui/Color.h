#pragma once
// Colours as RGBA components in 0...1. Made from RGB, white or HSB like the platform's colour class.

#include <string>

namespace ui {

struct Color {
  double red = 0, green = 0, blue = 0, alpha = 0;

  static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  // Components given out of 255 (the usual form of the layouts' colours).
  static Color rgb255(double r, double g, double b, double a = 1) { return {r / 255, g / 255, b / 255, a}; }
  static Color white(double white, double a = 1) { return {white, white, white, a}; }
  static Color hsb(double hue, double saturation, double brightness, double a = 1);

  static Color clearColor() { return {0, 0, 0, 0}; }
  static Color blackColor() { return white(0); }
  static Color whiteColor() { return white(1); }
  static Color darkGrayColor() { return white(1.0 / 3); }
  static Color lightGrayColor() { return white(2.0 / 3); }
  static Color grayColor() { return white(0.5); }
  static Color redColor() { return rgb(1, 0, 0); }
  static Color greenColor() { return rgb(0, 1, 0); }
  static Color blueColor() { return rgb(0, 0, 1); }
  // The background behind grouped tables (a solid stand-in for the platform's pinstripes).
  static Color groupTableViewBackgroundColor() { return rgb255(197, 204, 212); }

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  // Hue, saturation and brightness in 0...1.
  void getHSB(double& hue, double& saturation, double& brightness) const;

  friend bool operator==(const Color&, const Color&) = default;
};

// "rgba(r, g, b, a)" with components out of 255 (alpha 0...1); for describe() and messages.
std::string toString(const Color& color);

}  // namespace ui
