#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/WebView.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Log = std::vector<std::string>;

class RecordingDelegate : public ui::WebViewDelegate {
public:
  Log log;
  std::string refuse;
  bool webViewShouldStartLoadWithRequest(ui::WebView&, const ns::URLRequest& request,
                                         ui::WebViewNavigationType type) override {
    log.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    return request.url != refuse;
  }
  void webViewDidStartLoad(ui::WebView&) override { log.push_back("start"); }
  void webViewDidFinishLoad(ui::WebView& web) override {
    log.push_back("finish " + web.stringByEvaluatingJavaScriptFromString("document.title"));
  }
  void webViewDidFailLoadWithError(ui::WebView&, const ui::WebViewError& error) override {
    log.push_back("fail " + std::to_string(error.code) + " " + error.failingURL);
  }
};

class WebViewTest : public zarn::test::EnvironmentTest {};

TEST_F(WebViewTest, LoadsCommitOnArrivalAndHistoryGoesBackAndForth) {
  auto web = ui::WebView::create(ui::Rect(0, 0, 320, 480));
  auto delegate = std::make_shared<RecordingDelegate>();
  web->setDelegate(delegate);
  auto load = [&](const std::string& url) {
    ns::URLRequest request;
    request.url = url;
    web->loadRequest(request);
  };

  load("https://a.example/");
  EXPECT_FALSE(web->request().has_value());  // nothing shown until the page arrives
  EXPECT_TRUE(web->finishLoading("A"));
  EXPECT_EQ(web->request()->url, "https://a.example/");
  EXPECT_TRUE(web->followLink("https://b.example/"));
  load("https://c.example/");  // cancels the load of b
  EXPECT_TRUE(web->finishLoading("C"));
  EXPECT_EQ(delegate->log,
            (Log{"should https://a.example/ 5", "start", "finish A", "should https://b.example/ 0", "start",
                 "should https://c.example/ 5", "fail -999 https://b.example/", "start", "finish C"}));

  delegate->log.clear();
  ASSERT_TRUE(web->canGoBack());
  web->goBack();
  web->finishLoading("A again");
  EXPECT_EQ(web->request()->url, "https://a.example/");
  EXPECT_TRUE(web->canGoForward());
  web->goForward();
  web->finishLoading("C");
  EXPECT_FALSE(web->canGoForward());
  EXPECT_EQ(delegate->log, (Log{"should https://a.example/ 2", "start", "finish A again", "should https://c.example/ 2",
                                "start", "finish C"}));

  // A refused load leaves the page and the load in flight alone.
  delegate->refuse = "https://d.example/";
  EXPECT_FALSE(web->followLink("https://d.example/"));
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "C");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), "");
}

}  // namespace
