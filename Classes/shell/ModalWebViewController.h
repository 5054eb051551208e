#pragma once
// The in-app web browser: a full-screen web page whose title follows the page ("process_Loading"
// while a page loads, the page's document title afterwards). Callers create it, open a URL or a
// request, wrap it in a navigation controller with a close button of their own and present it.
//
// Only http and https pages load; links of the page load in the same view (browsing is its job).
// A link of the page with another scheme (mailto, tel, the store, the application's own) is handed
// to the UrlOpener gate, as is the page handed to the system browser.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URLLoader.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace zarn {

class ModalWebViewController : public ui::ViewController, public ui::WebViewDelegate, public ui::ActionSheetDelegate {
public:
  ModalWebViewController();
  static std::shared_ptr<ModalWebViewController> create() { return std::make_shared<ModalWebViewController>(); }
  // Opens the query's "request" (a URL text) when present, else `url`.
  static std::shared_ptr<ModalWebViewController> withNavigatorURL(const std::string& url, const ns::Value& query);

  void loadView() override;
  void viewDidUnload() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void openURL(const std::string& url);
  // Loads the view when needed, then the request.
  void openRequest(const ns::URLRequest& request);
  // The URL being loaded while a load is under way, else the URL of the page shown ("" without one).
  std::string URL() const;

  std::shared_ptr<ui::WebView> webView() const { return webView_; }
  std::shared_ptr<ui::View> headerView() const { return headerView_; }
  // A new header replaces the current one (which leaves its superview); it takes the web view's
  // width at the top. The header is not added to any view.
  void setHeaderView(std::shared_ptr<ui::View> headerView);

  void backAction();
  void forwardAction();
  void refreshAction();
  void stopAction();
  // Opens, or closes when open, the sheet that offers the system browser.
  void shareAction();
  std::shared_ptr<ui::ActionSheet> actionSheet() const { return actionSheet_; }

  // Keeps the page's URL under "URL" (not an empty page or "about:blank").
  bool persistView(ns::Value& state) const;
  void restoreView(const ns::Value& state);
  // The toolbar that rotates with the page: there is none.
  std::shared_ptr<ui::View> rotatingFooterView() const { return nullptr; }

  bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const ns::URLRequest& request,
                                         ui::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebViewError& error) override;

  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int buttonIndex) override;

private:
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::View> headerView_;
  std::optional<std::string> loadingURL_;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
};

}  // namespace zarn
