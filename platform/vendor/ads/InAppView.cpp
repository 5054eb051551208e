/*
 * Builds the in-app browser's screen: a black bar holding a close button above a web view that
 * loads url_, both resizing with the root. close hands control to the owner's onClose once the
 * browser is dismissed. presenter finds the controller a presentation should start from.
 */
#include "platform/vendor/ads/InAppView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace ads {

namespace {

constexpr double kBarHeight = 64;

}  // namespace

void InAppViewController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect bounds = root->bounds();
  // The bar spans the full width at kBarHeight, and the web view fills the rest below it.
  auto bar = ui::View::create(ui::Rect(0, 0, bounds.width(), kBarHeight));
  bar->setBackgroundColor(ui::Color::blackColor());
  bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  root->addSubview(bar);
  auto close = ui::Button::buttonWithType(ui::ButtonType::Custom);
  close->setFrame(ui::Rect(8, 20, 64, 44));
  close->setTitle(std::string(kCloseTitle));
  close->addTarget(
      this, [this](ui::Control&) { this->close(); }, ui::ControlEventTouchUpInside);
  bar->addSubview(close);
  webView_ = ui::WebView::create(ui::Rect(0, kBarHeight, bounds.width(), bounds.height() - kBarHeight));
  webView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  webView_->setScalesPageToFit(true);
  root->addSubview(webView_);
  ns::URLRequest request;
  request.url = url_;
  webView_->loadRequest(request);
}

void InAppViewController::close() {
  // Holds a reference to this controller so it stays alive through the dismissal, even if its
  // presenter drops it.
  auto keep = std::static_pointer_cast<InAppViewController>(shared_from_this());
  // onClose is moved out and cleared before anything else, so a second close runs nothing.
  auto onClose = std::move(onClose_);
  onClose_ = nullptr;
  if (presentingViewController()) dismissViewControllerAnimated(false);
  if (onClose) onClose();
}

std::shared_ptr<ui::ViewController> InAppViewController::presenter(
    const std::shared_ptr<ui::ViewController>& preferred) {
  auto controller = preferred;
  if (!controller) {
    const auto window = ui::Application::sharedApplication().keyWindow();
    controller = window ? window->rootViewController() : nullptr;
  }
  while (controller && controller->presentedViewController()) controller = controller->presentedViewController();
  return controller;
}

}  // namespace ads
