/*
 * Tests the web view's loading cycle with a delegate that logs each decision and callback as a
 * string, including the navigation type as an integer and any error code and URL; the tests then
 * compare the logs in order. Without page fetching, a load completes only when the test calls
 * finishLoading. A fixture that turns fetching on routes requests through an in-memory transport
 * whose answers are registered by method and path, which makes parsed pages, links, failures and
 * overtaken loads testable. The shown request changes only when a page arrives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MemoryTransport.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Find.h"
#include "platform/ui/WebView.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Log = std::vector<std::string>;

class RecordingWebViewDelegate : public ui::WebViewDelegate {
public:
  Log log;
  std::string refuse;
  bool webViewShouldStartLoadWithRequest(ui::WebView&, const ns::URLRequest& request,
                                         ui::WebViewNavigationType type) override {
    log.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    // Returning false stops the load before any start callback.
    return request.url != refuse;
  }
  void webViewDidStartLoad(ui::WebView&) override { log.push_back("start"); }
  void webViewDidFinishLoad(ui::WebView& web) override {
    // The title is read through script evaluation after the finish, so the log shows which page
    // arrived.
    log.push_back("finish " + web.stringByEvaluatingJavaScriptFromString("document.title"));
  }
  void webViewDidFailLoadWithError(ui::WebView&, const ui::WebViewError& error) override {
    log.push_back("fail " + std::to_string(error.code) + " " + error.failingURL);
  }
};

class WebViewTest : public zarn::test::EnvironmentTest {};

TEST_F(WebViewTest, LoadsCommitOnArrivalAndHistoryGoesBackAndForth) {
  auto web = ui::WebView::create(ui::Rect(0, 0, 320, 480));
  auto delegate = std::make_shared<RecordingWebViewDelegate>();
  web->setDelegate(delegate);
  auto load = [&](const std::string& url) {
    ns::URLRequest request;
    request.url = url;
    web->loadRequest(request);
  };

  load("https://a.example/");
  EXPECT_FALSE(web->request().has_value());  // nothing shown until the page arrives
  // finishLoading takes the page's title, which the delegate then reads back.
  EXPECT_TRUE(web->finishLoading("A"));
  EXPECT_EQ(web->request()->url, "https://a.example/");
  EXPECT_TRUE(web->followLink("https://b.example/"));
  load("https://c.example/");  // cancels the load of b
  EXPECT_TRUE(web->finishLoading("C"));
  // loadRequest logs type 5 and followLink type 0; the cancelled load of b fails with -999 after c
  // is approved and before c starts.
  EXPECT_EQ(delegate->log,
            (Log{"should https://a.example/ 5", "start", "finish A", "should https://b.example/ 0", "start",
                 "should https://c.example/ 5", "fail -999 https://b.example/", "start", "finish C"}));

  delegate->log.clear();
  ASSERT_TRUE(web->canGoBack());
  web->goBack();
  // Moving through history asks the delegate again, with type 2, and still needs finishLoading.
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
  // A refused link starts nothing, so no load is in flight, and page C with its title stays.
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "C");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), "");
}

// With the web engine on, pages come through the application's transport.
class FetchedPageTest : public WebViewTest {
protected:
  // Members initialise in declaration order, so the web view is on screen before the constructor
  // body runs.
  std::shared_ptr<ns::MemoryTransport> transport = std::make_shared<ns::MemoryTransport>();
  std::shared_ptr<ui::WebView> web = ui::WebView::create(ui::Rect(0, 0, 320, 480));
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(web);
  std::shared_ptr<RecordingWebViewDelegate> delegate = std::make_shared<RecordingWebViewDelegate>();

  FetchedPageTest() {
    // Both switches take effect before the first load; useTransport makes the loader take its
    // answers from the in-memory transport.
    ns::URLLoader::useTransport(transport);
    ui::WebView::setFetchesPages(true);
    web->setDelegate(delegate);
  }
  void load(const std::string& url) {
    ns::URLRequest request;
    request.url = url;
    web->loadRequest(request);
    // Running until idle lets the transport answer and the page be parsed before the test checks.
    env.runUntilIdle();
  }
};

TEST_F(FetchedPageTest, APageArrivesWithItsTitleAndLinksAndATapOnALinkFollowsIt) {
  // The page checks the parser: "&amp;" is decoded in the title, the double space in a link's text
  // collapses, nested <b> text joins in, uppercase tags and a single-quoted HREF are read, and
  // "/faq" resolves against the page URL.
  transport->answer("GET", "/about",
                    ns::MemoryTransport::text(R"(<html><head><title>About &amp; Help</title></head>
<body><p>Questions? <a href="mailto:help@zarn.example">Write  to us</a> or see
<A class="x" HREF='/faq'>the <b>FAQ</b></a>.</p></body></html>)",
                                              "text/html"));
  transport->answer("GET", "/faq", ns::MemoryTransport::text("<title>FAQ</title>", "text/html"));

  load("http://zarn.test/about");

  EXPECT_EQ(delegate->log, (Log{"should http://zarn.test/about 5", "start", "finish About & Help"}));
  ASSERT_EQ(web->links().size(), 2u);
  EXPECT_EQ(web->links()[0].text, "Write to us");
  EXPECT_EQ(web->links()[0].url, "mailto:help@zarn.example");
  EXPECT_EQ(web->links()[1].text, "the FAQ");
  EXPECT_EQ(web->links()[1].url, "http://zarn.test/faq");
  EXPECT_NE(ui::describe(web).find("link=\"the FAQ\"->\"http://zarn.test/faq\""), std::string::npos);

  delegate->log.clear();
  // Taps the view showing the text "the FAQ"; `said` describes the tap.
  const auto tapped = ui::tapShowing("the FAQ");
  env.runUntilIdle();
  EXPECT_EQ(tapped.said, "tapped link \"the FAQ\" (http://zarn.test/faq)");
  // Following a tapped link logs type 0, as followLink does.
  EXPECT_EQ(delegate->log, (Log{"should http://zarn.test/faq 0", "start", "finish FAQ"}));
  EXPECT_TRUE(web->canGoBack());
}

TEST_F(FetchedPageTest, AServerOutOfReachFailsTheLoadAndAnErrorStatusStillShowsThePage) {
  struct Case {
    const char* name;
    ns::MemoryTransport::Answer answer;
    std::string expected;
  };
  // Transport failures end in a fail callback with a negative code, while a 404 answer still
  // finishes and shows its page.
  const Case cases[] = {
      {"no server", ns::MemoryTransport::failure(ns::URLErrorCode::CannotConnect), "fail -1004 http://zarn.test/p"},
      {"timed out", ns::MemoryTransport::failure(ns::URLErrorCode::TimedOut), "fail -1001 http://zarn.test/p"},
      {"not found", ns::MemoryTransport::text("<title>Not here</title>", "text/html", 404), "finish Not here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport->answer("GET", "/p", c.answer);
    delegate->log.clear();
    load("http://zarn.test/p");
    EXPECT_EQ(delegate->log, (Log{"should http://zarn.test/p 5", "start", c.expected}));
    EXPECT_FALSE(web->isLoading());
  }
  // A scheme no web page can be fetched by.
  delegate->log.clear();
  // This load starts and then fails with -1002, because the loader cannot fetch this scheme.
  load("ftp://zarn.test/file");
  EXPECT_EQ(delegate->log, (Log{"should ftp://zarn.test/file 5", "start", "fail -1002 ftp://zarn.test/file"}));
}

TEST_F(FetchedPageTest, ALoadOverTakenByAnotherNeverFinishesLate) {
  transport->answer("GET", "/first", ns::MemoryTransport::text("<title>First</title>", "text/html"));
  transport->answer("GET", "/second", ns::MemoryTransport::text("<title>Second</title>", "text/html"));
  ns::URLRequest first;
  first.url = "http://zarn.test/first";
  // The first load is not run to idle, so it is still in flight when the second begins; it fails
  // with -999 and never finishes.
  web->loadRequest(first);
  load("http://zarn.test/second");

  EXPECT_EQ(delegate->log, (Log{"should http://zarn.test/first 5", "start", "should http://zarn.test/second 5",
                                "fail -999 http://zarn.test/first", "start", "finish Second"}));
  // Only the load that finished becomes the shown request.
  EXPECT_EQ(web->request()->url, "http://zarn.test/second");
}

}  // namespace
