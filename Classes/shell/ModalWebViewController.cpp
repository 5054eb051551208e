/*
 * Drives the in-app browser. loadView makes the web view and sets the controller as its delegate,
 * and each open call loads the view first and then the request. The delegate methods track the URL
 * under way in loadingURL_ and set the title. The share sheet's first button hands URL() to
 * UrlOpener, and persistence keeps that same URL.
 */
#include "Classes/shell/ModalWebViewController.h"

#include "Classes/shell/UrlOpener.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"

namespace zarn {

namespace {

// Empty text and "about:blank" are neither kept nor restored.
bool isPersistable(const std::string& url) { return !url.empty() && url != "about:blank"; }

}  // namespace

ModalWebViewController::ModalWebViewController() {
  setHidesBottomBarWhenPushed(true);
  setWantsFullScreenLayout(true);
}

std::shared_ptr<ModalWebViewController> ModalWebViewController::withNavigatorURL(const std::string& url,
                                                                                 const ns::Value& query) {
  auto controller = create();
  // A "request" key wins over url; a missing text value under that key loads an empty URL.
  if (ns::hasMember(query, "request")) {
    ns::URLRequest request;
    request.url = ns::stringForKey(query, "request").value_or("");
    controller->openRequest(request);
  } else {
    controller->openURL(url);
  }
  return controller;
}

void ModalWebViewController::loadView() {
  webView_ = ui::WebView::create(ui::Screen::mainScreen()->bounds());
  // shared_from_this needs the controller to be owned by a shared pointer, as create makes it.
  webView_->setDelegate(std::dynamic_pointer_cast<ModalWebViewController>(shared_from_this()));
  webView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  webView_->setScalesPageToFit(true);
  setView(webView_);
}

void ModalWebViewController::viewDidUnload() {
  ui::ViewController::viewDidUnload();
  // The delegate is cleared before the view is dropped, so a web view that lives on no longer
  // calls back into this controller.
  if (webView_) webView_->setDelegate({});
  webView_.reset();
}

void ModalWebViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

void ModalWebViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

void ModalWebViewController::openURL(const std::string& url) {
  ns::URLRequest request;
  request.url = url;
  openRequest(request);
}

void ModalWebViewController::openRequest(const ns::URLRequest& request) {
  // Asking for the view runs loadView when needed, so webView_ exists before the load.
  view();
  if (webView_) webView_->loadRequest(request);
}

std::string ModalWebViewController::URL() const {
  // A load under way wins over the page shown, so during a load the new address is returned.
  if (loadingURL_) return *loadingURL_;
  if (webView_ && webView_->request()) return webView_->request()->url;
  return {};
}

void ModalWebViewController::setHeaderView(std::shared_ptr<ui::View> headerView) {
  if (headerView == headerView_) return;
  if (headerView_) headerView_->removeFromSuperview();
  headerView_ = std::move(headerView);
  if (!headerView_) return;
  view();
  // Without a web view the header gets width 0; its height is kept.
  const double width = webView_ ? webView_->frame().width() : 0;
  headerView_->setFrame(ui::Rect(0, 0, width, headerView_->frame().height()));
}

void ModalWebViewController::backAction() {
  if (webView_) webView_->goBack();
}
void ModalWebViewController::forwardAction() {
  if (webView_) webView_->goForward();
}
void ModalWebViewController::refreshAction() {
  if (webView_) webView_->reload();
}
void ModalWebViewController::stopAction() {
  if (webView_) webView_->stopLoading();
}

void ModalWebViewController::shareAction() {
  // A second tap closes the open sheet through its cancel button instead of opening another sheet.
  if (actionSheet_ && actionSheet_->isVisible()) {
    actionSheet_->dismissWithClickedButtonIndex(actionSheet_->cancelButtonIndex(), true);
    return;
  }
  actionSheet_ = ui::ActionSheet::create("", std::dynamic_pointer_cast<ModalWebViewController>(shared_from_this()),
                                         ns::localizedString("action_sheet_cancel"), std::nullopt,
                                         {ns::localizedString("action_sheet_open_safari")});
  actionSheet_->showInView(view());
}

void ModalWebViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
  // Index 0 is the system browser button, the only button besides cancel.
  if (buttonIndex == 0) UrlOpener::sharedOpener().openURL(URL());
}

void ModalWebViewController::actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int) {
  // Only the sheet still held is released, so a late dismissal of an older sheet leaves a newer
  // one in place.
  if (actionSheet_.get() == &sheet) actionSheet_.reset();
}

bool ModalWebViewController::persistView(ns::Value& state) const {
  const std::string url = URL();
  if (!isPersistable(url)) return false;
  state["URL"] = url;
  return true;
}

void ModalWebViewController::restoreView(const ns::Value& state) {
  const std::string url = ns::stringForKey(state, "URL").value_or("");
  if (isPersistable(url)) openURL(url);
}

bool ModalWebViewController::webViewShouldStartLoadWithRequest(ui::WebView&, const ns::URLRequest& request,
                                                               ui::WebViewNavigationType type) {
  const auto url = ns::URL::parse(request.url);
  // Both text that does not parse and schemes other than the web ones are refused here.
  if (!url || !url->isHttp()) {
    // A link of the page to something that is not a web page (mail, a telephone number, the
    // store, the application's own links) goes through the gate that decides who opens it.
    if (type == ui::WebViewNavigationType::LinkClicked) {
      UrlOpener::sharedOpener().openURL(request.url);
    } else {
      ns::log(ns::LogLevel::Warning, "***ModalWebViewController: only http and https pages load here; load refused");
    }
    return false;
  }
  // Kept until the load finishes or fails, so URL() reports it in the meantime.
  loadingURL_ = request.url;
  return true;
}

void ModalWebViewController::webViewDidStartLoad(ui::WebView&) { setTitle(ns::localizedString("process_Loading")); }

void ModalWebViewController::webViewDidFinishLoad(ui::WebView& webView) {
  loadingURL_.reset();
  setTitle(webView.stringByEvaluatingJavaScriptFromString("document.title"));
}

void ModalWebViewController::webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebViewError& error) {
  // A load cancelled because a newer one started keeps the newer one's URL.
  const bool supersededByNewerLoad =
      error.code == ui::kWebViewErrorCancelled && loadingURL_ && *loadingURL_ != error.failingURL;
  // Example: page A is loading and a link starts B, so loadingURL_ is B. A then fails as cancelled
  // with failing URL A, which differs from B, so the title and URL stay B's. Any other failure
  // ends the load as a finish does.
  if (supersededByNewerLoad) return;
  webViewDidFinishLoad(webView);
}

}  // namespace zarn
