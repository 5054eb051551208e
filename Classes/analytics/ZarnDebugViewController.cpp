#include "Classes/analytics/ZarnDebugViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"

std::string ZarnDebugViewController::notice() { return "ZarnDebugViewController is not built yet."; }

void ZarnDebugViewController::loadView() {
  auto view = ui::View::create(ui::Screen::mainScreen()->applicationFrame());
  auto label = ui::Label::create(view->bounds());
  label->setText(notice());
  label->setNumberOfLines(0);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  view->addSubview(label);
  setView(view);
}

void ZarnDebugViewController::viewDidLoad() {
  ns::log(ns::LogLevel::Warning, "***ZarnDebugViewController: the debug screen is not built yet");
}
