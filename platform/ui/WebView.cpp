/*
 * Shows web pages with no rendering: a committed history of pages (request, document title, links)
 * plus at most one load in flight. Every load goes through start, which asks the delegate, cancels
 * any load already in flight, and reports the start. When the process-wide fetch switch is on,
 * start hands the request to fetch; the transport's reply comes back through fetched, which either
 * fails the load or reads the page's title and links with readPage and commits them. finishLoading
 * and failLoading are the only places a load ends, so a maintainer changing history or delegate
 * reporting works there.
 */
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {

// One process-wide switch, off by default; the static hook is shared by every web view.
ns::ProcessHook<bool>& fetchSwitch() {
  static ns::ProcessHook<bool> fetches(false);
  return fetches;
}

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The text of an HTML fragment as a reader sees it: tags dropped, the common entities decoded,
// runs of white space made one blank.
std::string readableText(std::string_view html) {
  // Text inside a tag is skipped up to and including its '>'; an unclosed '<' drops the rest of
  // the input.
  std::string text;
  bool inTag = false;
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (inTag) {
      inTag = c != '>';
      continue;
    }
    if (c == '<') {
      inTag = true;
      continue;
    }
    // Only the listed entities are decoded; any other '&' is kept as a literal character.
    if (c == '&') {
      static constexpr std::pair<std::string_view, char> kEntities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
      const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                       [&](const auto& e) { return html.substr(i, e.first.size()) == e.first; });
      if (entity != std::end(kEntities)) {
        text += entity->second;
        // The skip is one short of the entity's length because the loop's ++i adds the last step:
        // for "&amp;" at i = 3, i becomes 7 and the next character read is at 8.
        i += entity->first.size() - 1;
        continue;
      }
    }
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    // Leading white space and repeats are dropped, so " a \n b " becomes "a b" once the trailing
    // blank is trimmed below.
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The value of attribute `name` in a tag's text ("a href=\"/x\" class=y").
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  // The name is searched in a lowered copy, so it must be passed in lower case; values are still
  // cut from the original text, keeping their case.
  const std::string lower = lowered(tag);
  for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
    // A match must follow white space, so "data-href=" does not count; the tag text passed in
    // starts with the blank after "<a", so the first attribute still matches.
    if (at == 0 || !std::isspace(static_cast<unsigned char>(lower[at - 1]))) continue;
    std::size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    // An attribute with nothing after '=' yields no value, and so does a quoted value whose
    // closing quote is missing.
    if (i >= tag.size()) return std::nullopt;
    if (tag[i] == '"' || tag[i] == '\'') {
      const auto end = tag.find(tag[i], i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return std::string(tag.substr(i + 1, end - i - 1));
    }
    // An unquoted value runs to the first blank or '>', or to the end of the tag: in "a href=/x
    // class=y" it is "/x".
    const auto end = tag.find_first_of(" \t\r\n>", i);
    return std::string(tag.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
  }
  return std::nullopt;
}

struct PageContent {
  std::string title;
  std::vector<WebLink> links;
};

// The title and the links of an HTML page, links resolved against the page's URL.
PageContent readPage(std::string_view html, const std::string& pageURL) {
  PageContent page;
  const std::string lower = lowered(html);
  // The title is taken only when both the '>' of the opening tag and a closing "</title" are
  // found.
  if (const auto open = lower.find("<title"); open != std::string::npos) {
    const auto start = lower.find('>', open);
    const auto end = start == std::string::npos ? start : lower.find("</title", start);
    if (end != std::string::npos) page.title = readableText(html.substr(start + 1, end - start - 1));
  }
  const auto base = ns::URL::parse(pageURL);
  // Only "<a" followed by white space starts a link, so "<abbr" and "<area" are passed over. A
  // link needs an href and a closing "</a"; its text is the readable text between the tags.
  for (std::size_t at = lower.find("<a"); at != std::string::npos; at = lower.find("<a", at + 2)) {
    if (at + 2 < lower.size() && !std::isspace(static_cast<unsigned char>(lower[at + 2]))) continue;
    const auto tagEnd = lower.find('>', at);
    if (tagEnd == std::string::npos) break;
    const auto href = attribute(html.substr(at + 2, tagEnd - at - 2), "href");
    const auto close = lower.find("</a", tagEnd);
    if (!href || close == std::string::npos) continue;
    // A relative href like "/x" is resolved against the page URL when that parses; an href that
    // does not parse as a URL is dropped.
    const auto resolved = base ? ns::URL::parse(*href, *base) : ns::URL::parse(*href);
    if (!resolved) continue;
    page.links.push_back({readableText(html.substr(tagEnd + 1, close - tagEnd - 1)), resolved->absoluteString()});
  }
  return page;
}

// The platform's code for a load that could not reach its server.
long webErrorCode(ns::URLErrorCode code) {
  // Each transport error maps to the platform's code for it; any error not listed here becomes -1.
  switch (code) {
    case ns::URLErrorCode::BadURL:
      return -1000;
    case ns::URLErrorCode::UnsupportedURL:
      return kWebViewErrorUnsupportedURL;
    case ns::URLErrorCode::TimedOut:
      return -1001;
    case ns::URLErrorCode::CannotFindHost:
      return -1003;
    case ns::URLErrorCode::CannotConnect:
      return -1004;
    case ns::URLErrorCode::ConnectionLost:
      return -1005;
    case ns::URLErrorCode::NotConnectedToInternet:
      return -1009;
    case ns::URLErrorCode::TooManyRedirects:
      return -1007;
    case ns::URLErrorCode::SecureConnectionFailed:
      return -1200;
    case ns::URLErrorCode::Cancelled:
      return kWebViewErrorCancelled;
    default:
      return -1;
  }
}

}  // namespace

WebView::WebView(Rect frame) : View(frame) {}

void WebView::setFetchesPages(bool fetches) { fetchSwitch().set(fetches); }
bool WebView::fetchesPages() { return fetchSwitch().get(); }

void WebView::loadRequest(const ns::URLRequest& request) { start(request, WebViewNavigationType::Other, std::nullopt); }

bool WebView::start(const ns::URLRequest& request, WebViewNavigationType type,
                    std::optional<std::size_t> historyIndex) {
  // Holds the view alive while delegate callbacks run, in case one drops the last owner.
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->webViewShouldStartLoadWithRequest(*this, request, type)) return false;
  // The old load fails as cancelled only after the delegate has allowed the new one; a refused
  // load leaves the old one in flight.
  if (loading_) failLoading(WebViewError(kWebViewErrorCancelled, "cancelled"));
  loading_ = request;
  loadingHistoryIndex_ = historyIndex;
  if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
  // The check after didStartLoad skips the fetch when the delegate stopped this load or started
  // another one from its callback.
  if (fetchesPages() && loading_ && loading_->url == request.url) fetch(request);
  return true;
}

void WebView::fetch(const ns::URLRequest& request) {
  const auto url = ns::URL::parse(request.url);
  // An empty page needs no server.
  if (url && url->scheme() == "about") {
    finishLoading();
    return;
  }
  if (!url || (url->scheme() != "http" && url->scheme() != "https")) {
    failLoading(WebViewError(kWebViewErrorUnsupportedURL, "unsupported URL"));
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  // The callback holds only a weak reference, so a reply after the view is gone does nothing. It
  // carries the requested URL so fetched can tell whether this load is still the one in flight.
  fetch_ = ns::URLLoader::sendAsync(request, [weak, page = request.url](ns::URLResponse response) {
    if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->fetched(page, response);
  });
}

void WebView::fetched(const std::string& url, const ns::URLResponse& response) {
  // A later load, a stop or a page finished by other means took this one's place.
  if (!loading_ || loading_->url != url) return;
  if (response.error) {
    // A cancelled reply is dropped without a report; failLoading cancels the fetch and makes its
    // own report.
    if (response.error.code == ns::URLErrorCode::Cancelled) return;
    failLoading(WebViewError(webErrorCode(response.error.code), response.error.description));
    return;
  }
  // Links are resolved against the reply's URL when it gives one, else against the requested URL.
  auto page = readPage(response.body, response.url.empty() ? url : response.url);
  finishLoading(std::move(page.title), std::move(page.links));
}

// historyIndex_ is meaningful only while history_ is not empty, hence the emptiness checks.
bool WebView::canGoBack() const { return !history_.empty() && historyIndex_ > 0; }
bool WebView::canGoForward() const { return !history_.empty() && historyIndex_ + 1 < history_.size(); }

void WebView::goBack() {
  // Passing the target index makes finishLoading overwrite that entry in place instead of dropping
  // the pages ahead.
  if (canGoBack()) start(history_[historyIndex_ - 1].request, WebViewNavigationType::BackForward, historyIndex_ - 1);
}

void WebView::goForward() {
  if (canGoForward()) start(history_[historyIndex_ + 1].request, WebViewNavigationType::BackForward, historyIndex_ + 1);
}

void WebView::reload() {
  // Reloads the page shown into its own entry. Nothing happens before the first page has been
  // committed.
  if (request_) start(*request_, WebViewNavigationType::Reload, historyIndex_);
}

void WebView::stopLoading() {
  if (loading_) failLoading(WebViewError(kWebViewErrorCancelled, "cancelled"));
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) const {
  if (script == "document.title" && !history_.empty()) return history_[historyIndex_].title;
  return {};
}

bool WebView::finishLoading(std::string documentTitle, std::vector<WebLink> links) {
  if (!loading_) return false;
  auto keep = weak_from_this().lock();
  // Lets go of the fetch without cancelling it, unlike failLoading.
  fetch_.detach();
  Page page{*loading_, std::move(documentTitle), std::move(links)};
  // An index past the end of the history is treated as a new page.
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
  // request_ and history_ are left untouched, so the page shown stays.
  error.failingURL = loading_->url;
  fetch_.cancel();
  loading_.reset();
  loadingHistoryIndex_.reset();
  if (auto d = delegate_.lock()) d->webViewDidFailLoadWithError(*this, error);
  return true;
}

bool WebView::followLink(const std::string& url) {
  // A link can be followed only from a committed page.
  if (!request_) return false;
  ns::URLRequest request;
  request.url = url;
  return start(request, WebViewNavigationType::LinkClicked, std::nullopt);
}

const std::vector<WebLink>& WebView::links() const {
  static const std::vector<WebLink> kNone;
  // With no page shown, this returns a shared empty list rather than indexing the empty history.
  return history_.empty() ? kNone : history_[historyIndex_].links;
}

bool WebView::followLinkShowing(std::string_view text) {
  const auto& shown = links();
  // The first link whose readable text equals `text` exactly is followed; the match is
  // case-sensitive.
  const auto link = std::find_if(shown.begin(), shown.end(), [&](const WebLink& l) { return l.text == text; });
  return link != shown.end() && followLink(std::string(link->url));
}

void WebView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (request_) out.push_back("url=" + quoted(request_->url));
  if (loading_) out.push_back("loading=" + quoted(loading_->url));
  // One entry per link of the shown page, in page order.
  for (const auto& link : links()) out.push_back("link=" + quoted(link.text) + "->" + quoted(link.url));
}

}  // namespace ui
