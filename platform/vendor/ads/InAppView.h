#pragma once
// The ad client's in-app browser: an ad's click-through page in a web view, presented over the
// screen on show, with a "Close" button at the top that takes it away. What closing means to the
// client (posting "inAppViewClose" for its context) is the owner's `onClose`, run once the browser
// is dismissed.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace ui {
class WebView;
}

namespace ads {

class InAppViewController : public ui::ViewController {
public:
  static constexpr const char* kCloseTitle = "Close";

  InAppViewController(std::string url, std::function<void()> onClose)
      : url_(std::move(url)), onClose_(std::move(onClose)) {}

  const std::string& url() const { return url_; }
  std::shared_ptr<ui::WebView> webView() const { return webView_; }
  void viewDidLoad() override;

  // The controller a presentation should start from: `preferred` when it can present, else the
  // front-most controller of the key window.
  static std::shared_ptr<ui::ViewController> presenter(const std::shared_ptr<ui::ViewController>& preferred);

private:
  void close();
  std::string url_;
  std::function<void()> onClose_;
  std::shared_ptr<ui::WebView> webView_;
};

}  // namespace ads
