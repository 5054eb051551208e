#pragma once
// A headless web view: it keeps the page it shows (the committed request, the page's document
// title and its links) and the load in flight, asks its delegate before each load and reports the
// load's start, end and failure.
//
// Where the device's web engine is on (setFetchesPages; the device shell turns it on), a load of an
// http or https page is fetched through the application's transport (ns::URLLoader): the reply
// finishes the load with the page's <title> and <a href> links (an error status still shows the
// server's page, as a browser does); a failure to reach the server fails the load with the
// platform's error code; "about:" pages finish at once, empty; a page of another scheme the delegate
// let through fails as unsupported (-1002). A person follows a link by its text (followLinkShowing). Otherwise (tests)
// nothing is fetched and the page's side is driven by the caller through finishLoading, failLoading and followLink.
//
// Order of one load: shouldStartLoadWithRequest -> (a load in flight fails as cancelled, -999)
// -> didStartLoad ... finishLoading -> the page is committed -> didFinishLoad (or failLoading ->
// didFailLoadWithError, the page shown stays). request() is the page shown, so during a load it is
// still the previous page (none before the first).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URLLoader.h"
#include "platform/ui/View.h"

namespace ui {

class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct WebViewError {
  explicit WebViewError(long code = 0, std::string localizedDescription = {}, std::string domain = "NSURLErrorDomain")
      : domain(std::move(domain)), code(code), localizedDescription(std::move(localizedDescription)) {}
  std::string domain;
  long code;
  std::string localizedDescription;
  std::string failingURL;  // the URL of the load that failed (filled in by the web view)
};

// The platform's code of a load cancelled by a newer load or by stopLoading.
inline constexpr long kWebViewErrorCancelled = -999;
// The platform's code of a page whose scheme the web view cannot load.
inline constexpr long kWebViewErrorUnsupportedURL = -1002;

// A link of the page shown: the text a person reads and where it leads (resolved against the page).
struct WebLink {
  std::string text;
  std::string url;
};

class WebViewDelegate {
public:
  virtual ~WebViewDelegate() = default;
  virtual bool webViewShouldStartLoadWithRequest(WebView& webView, const ns::URLRequest& request,
                                                 WebViewNavigationType navigationType) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& webView) {}
  virtual void webViewDidFinishLoad(WebView& webView) {}
  virtual void webViewDidFailLoadWithError(WebView& webView, const WebViewError& error) {}
};

class WebView : public View {
public:
  explicit WebView(Rect frame = {});
  static std::shared_ptr<WebView> create(Rect frame = {}) { return std::make_shared<WebView>(frame); }

  // Whether web views fetch their pages through the transport (off until turned on; reset with
  // the singletons).
  static void setFetchesPages(bool fetches);
  static bool fetchesPages();

  std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

  // The program's load (navigation type Other).
  void loadRequest(const ns::URLRequest& request);
  // The page shown; nothing before the first page arrived.
  const std::optional<ns::URLRequest>& request() const { return request_; }
  bool isLoading() const { return loading_.has_value(); }
  // The load in flight (for tests).
  const std::optional<ns::URLRequest>& loadingRequest() const { return loading_; }

  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();
  void reload();
  void stopLoading();

  // "document.title" answers the shown page's title ("" without a page); other scripts answer "".
  std::string stringByEvaluatingJavaScriptFromString(std::string_view script) const;

  // The page's side. The load in flight arrives with its document title, or fails; a person
  // follows a link of the page (navigation type LinkClicked). Each answers whether it applied (a
  // link applies when a page is shown and the delegate lets its load start).
  bool finishLoading(std::string documentTitle = {}, std::vector<WebLink> links = {});
  bool failLoading(WebViewError error);
  bool followLink(const std::string& url);
  // The links of the page shown, in the page's order.
  const std::vector<WebLink>& links() const;
  // A person's tap on the first link of the page that reads `text`; answers whether it applied.
  bool followLinkShowing(std::string_view text);

  void describeProperties(std::vector<std::string>& out) const override;

private:
  struct Page {
    ns::URLRequest request;
    std::string title;
    std::vector<WebLink> links;
  };
  // Answers whether the delegate let the load start.
  bool start(const ns::URLRequest& request, WebViewNavigationType type, std::optional<std::size_t> historyIndex);
  // Fetches the load in flight through the transport, when the web engine is on.
  void fetch(const ns::URLRequest& request);
  void fetched(const std::string& url, const ns::URLResponse& response);

  std::weak_ptr<WebViewDelegate> delegate_;
  bool scalesPageToFit_ = false;
  std::optional<ns::URLRequest> request_;
  std::optional<ns::URLRequest> loading_;
  std::optional<std::size_t> loadingHistoryIndex_;  // a back or forward load lands on this entry
  std::vector<Page> history_;
  std::size_t historyIndex_ = 0;  // the page shown, when history_ is not empty
  ns::URLTaskHandle fetch_;
};

}  // namespace ui
