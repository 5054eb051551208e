#include "platform/ui/ComposeForm.h"

#include <algorithm>

#include "platform/foundation/DeviceNetwork.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui::compose {

namespace {

constexpr double kMargin = 8;
constexpr double kCaptionWidth = 64;

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::shared_ptr<Label> addCaption(View& root, double y, const std::string& caption) {
  auto label = Label::create(Rect(kMargin, y, kCaptionWidth, kRowHeight));
  label->setText(caption);
  label->setTextColor(Color::grayColor());
  label->setFont(Font::systemFontOfSize(15));
  root.addSubview(label);
  return label;
}

}  // namespace

std::shared_ptr<NavigationBar> addBar(View& root, const std::shared_ptr<NavigationItem>& item) {
  auto bar = std::make_shared<NavigationBar>(Rect(0, 0, root.bounds().width(), NavigationBar::kHeight));
  bar->setAutoresizingMask(AutoresizingFlexibleWidth);
  root.addSubview(bar);
  bar->setItems(item, nullptr);
  return bar;
}

std::shared_ptr<TextField> addLabelledField(View& root, double y, const std::string& caption, const std::string& name,
                                            std::string text) {
  addCaption(root, y, caption);
  const double x = kMargin + kCaptionWidth;
  auto field = TextField::create(Rect(x, y, root.bounds().width() - x - kMargin, kRowHeight));
  field->setAutoresizingMask(AutoresizingFlexibleWidth);
  field->setFont(Font::systemFontOfSize(15));
  field->setAccessibilityLabel(name);
  field->setText(std::move(text));
  root.addSubview(field);
  return field;
}

std::shared_ptr<Label> addLabelledText(View& root, double y, const std::string& caption, std::string text) {
  addCaption(root, y, caption);
  const double x = kMargin + kCaptionWidth;
  auto label = Label::create(Rect(x, y, root.bounds().width() - x - kMargin, kRowHeight));
  label->setAutoresizingMask(AutoresizingFlexibleWidth);
  label->setFont(Font::systemFontOfSize(15));
  label->setTextColor(Color::blueColor());
  label->setText(std::move(text));
  root.addSubview(label);
  return label;
}

std::shared_ptr<TextField> addBody(View& root, double y, const std::string& name, std::string text) {
  const double height = std::max(kRowHeight, root.bounds().height() - y - kMargin);
  auto body = TextField::create(Rect(kMargin, y, root.bounds().width() - 2 * kMargin, height));
  body->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  body->setFont(Font::systemFontOfSize(15));
  body->setAccessibilityLabel(name);
  body->setText(std::move(text));
  root.addSubview(body);
  return body;
}

std::vector<std::string> addressesIn(const std::string& text) {
  std::vector<std::string> addresses;
  std::string current;
  const auto flush = [&] {
    if (auto address = trimmed(current); !address.empty()) addresses.push_back(std::move(address));
    current.clear();
  };
  for (const char c : text) {
    if (c == ',' || c == ';') {
      flush();
    } else {
      current += c;
    }
  }
  flush();
  return addresses;
}

std::string joinAddresses(const std::vector<std::string>& addresses) {
  std::string joined;
  for (const auto& address : addresses) joined += (joined.empty() ? "" : ", ") + address;
  return joined;
}

std::shared_ptr<ViewController> frontMostController() {
  const auto window = Window::keyWindow();
  auto controller = window ? window->rootViewController() : nullptr;
  while (controller && controller->presentedViewController()) controller = controller->presentedViewController();
  return controller;
}

void closeThen(ViewController& sheet, ns::OnceCallback<void()> then) {
  if (!sheet.presentingViewController()) return then.run();
  // The dismissal's completion is copyable; the callback it runs once is not.
  auto held = std::make_shared<ns::OnceCallback<void()>>(std::move(then));
  sheet.dismissViewControllerAnimated(true, [held] { held->run(); });
}

bool canSendOrTell(const std::string& title, const std::string& message) {
  if (!ns::DeviceNetwork::isOffline()) return true;
  AlertView::create(title, message, {}, "OK")->show();
  return false;
}

}  // namespace ui::compose
