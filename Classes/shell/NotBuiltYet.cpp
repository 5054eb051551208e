/*
 * Shows placeholder screens and writes warnings for parts of the application that have no real
 * screen. logNotBuiltYet writes a warning-level log line, and NotBuiltYetViewController builds a
 * dark full-screen view whose label shows notice(), then logs the same kind of warning once that
 * view has loaded.
 */
#include "Classes/shell/NotBuiltYet.h"

#include <fmt/format.h>

#include "platform/foundation/Log.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"

namespace zarn {

void logNotBuiltYet(std::string_view className, std::string_view what) {
  ns::log(ns::LogLevel::Warning, fmt::format("***{}: {} is not built yet", className, what));
}

NotBuiltYetViewController::NotBuiltYetViewController(std::string className) : className_(std::move(className)) {}

std::string NotBuiltYetViewController::notice() const { return className_ + " is not built yet."; }

// The view takes the main screen's application frame and resizes with its holder. The label is
// inset 10 points on each side, wraps over any number of lines and stretches along with the view.
void NotBuiltYetViewController::loadView() {
  auto view = ui::View::create(ui::Screen::mainScreen()->applicationFrame());
  view->setBackgroundColor(ui::Color::rgb255(30, 30, 32));
  view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  auto label = ui::Label::create(ui::Rect(10, 0, view->bounds().size.width - 20, view->bounds().size.height));
  label->setText(notice());
  label->setTextColor(ui::Color::whiteColor());
  label->setNumberOfLines(0);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  view->addSubview(label);
  setView(view);
}

void NotBuiltYetViewController::viewDidLoad() { logNotBuiltYet(className_, "this screen"); }

}  // namespace zarn
