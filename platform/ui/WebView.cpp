#include "platform/ui/WebView.h"

#include "platform/ui/Label.h"

namespace ui {

WebView::WebView(Rect frame) : View(frame) {}

void WebView::loadRequest(const ns::URLRequest& request) { start(request, WebViewNavigationType::Other, std::nullopt); }

bool WebView::start(const ns::URLRequest& request, WebViewNavigationType type,
                    std::optional<std::size_t> historyIndex) {
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->webViewShouldStartLoadWithRequest(*this, request, type)) return false;
  if (loading_) failLoading(WebViewError(kWebViewErrorCancelled, "cancelled"));
  loading_ = request;
  loadingHistoryIndex_ = historyIndex;
  if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
  return true;
}

bool WebView::canGoBack() const { return !history_.empty() && historyIndex_ > 0; }
bool WebView::canGoForward() const { return !history_.empty() && historyIndex_ + 1 < history_.size(); }

void WebView::goBack() {
  if (canGoBack()) start(history_[historyIndex_ - 1].request, WebViewNavigationType::BackForward, historyIndex_ - 1);
}

void WebView::goForward() {
  if (canGoForward()) start(history_[historyIndex_ + 1].request, WebViewNavigationType::BackForward, historyIndex_ + 1);
}

void WebView::reload() {
  if (request_) start(*request_, WebViewNavigationType::Reload, historyIndex_);
}

void WebView::stopLoading() {
  if (loading_) failLoading(WebViewError(kWebViewErrorCancelled, "cancelled"));
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) const {
  if (script == "document.title" && !history_.empty()) return history_[historyIndex_].title;
  return {};
}

bool WebView::finishLoading(std::string documentTitle) {
  if (!loading_) return false;
  auto keep = weak_from_this().lock();
  Page page{*loading_, std::move(documentTitle)};
  if (loadingHistoryIndex_ && *loadingHistoryIndex_ < history_.size()) {
    historyIndex_ = *loadingHistoryIndex_;
    history_[historyIndex_] = std::move(page);
  } else {
    // A new page drops the pages ahead of the one shown.
    if (!history_.empty()) history_.resize(historyIndex_ + 1);
    history_.push_back(std::move(page));
    historyIndex_ = history_.size() - 1;
  }
  request_ = loading_;
  loading_.reset();
  loadingHistoryIndex_.reset();
  if (auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
  return true;
}

bool WebView::failLoading(WebViewError error) {
  if (!loading_) return false;
  auto keep = weak_from_this().lock();
  error.failingURL = loading_->url;
  loading_.reset();
  loadingHistoryIndex_.reset();
  if (auto d = delegate_.lock()) d->webViewDidFailLoadWithError(*this, error);
  return true;
}

bool WebView::followLink(const std::string& url) {
  if (!request_) return false;
  ns::URLRequest request;
  request.url = url;
  return start(request, WebViewNavigationType::LinkClicked, std::nullopt);
}

void WebView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (request_) out.push_back("url=" + quoted(request_->url));
  if (loading_) out.push_back("loading=" + quoted(loading_->url));
}

}  // namespace ui
