/*
 * Drives the artist detail page inside a navigation controller against the test service, and
 * checks which requests it sends for a given artist record, how its header, tweet, footer and
 * banner context come out, and where its taps lead. Each test builds a record from one fixed base,
 * overriding some keys, and opens it with open(), which settles the replies. It then reads the
 * page's views, the service's recorded requests or the calls the navigator double recorded. The
 * clock is pinned in SetUp, so relative tweet times and the tour date range come out the same on
 * every run.
 */
#include "Classes/browse/ArtistDetailViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Classes/browse/TourViewController.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Playlist.h"
#include "Classes/shell/ModalWebViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Touch.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "tests/browse/BrowseTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Reply;
using zarn::service::Request;

constexpr const char* kTimeline = "/1.1/statuses/user_timeline.json";

// The parsed result is dereferenced without a check, so `utc` must match the format exactly; it is
// read in UTC whatever the default zone is.
ns::WallTime at(const char* utc) {
  return *ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ss", "UTC").dateFromString(utc);
}

// The base record is on tour, has a Twitter account and a picture; `changes` overwrites any of its
// keys before the model is built, so {"on_tour", false} gives the same artist off tour.
std::shared_ptr<Artist> artist(ns::Value changes = ns::Value::object()) {
  ns::Value record = {
      {"id", 4711},      {"name", "Ana Lark"},           {"url_safename", "ana-lark"},
      {"on_tour", true}, {"twitter_account", "analark"}, {"image_url", "http://127.0.0.1/images/wide-200x100.jpg"}};
  record.update(changes);
  return Artist::initFromDictionary(record);
}

// A one-status timeline in the shape the page reads; the default stamp is twelve hours before the
// clock SetUp pins, which the header test reads back as "12 hours ago".
ns::Value tweet(const std::string& text, const std::string& createdAt = "Thu Jan 01 00:00:00 +0000 2026") {
  return ns::Value::array({{{"created_at", createdAt}, {"text", text}, {"id_str", "1"}}});
}

class ArtistDetailScreenTest : public zarn::test::ScreenTest {
protected:
  // The moment every run of zarn on the manual clock starts at: the served tweets lie before it.
  void SetUp() override { env.clock().setWallTime(at("2026-01-01T12:00:00")); }

  // The artist is set before the page goes on screen, and the settle lets every reply from the
  // service reach the page before a test reads it.
  void open(std::shared_ptr<Artist> shown) {
    page->setArtist(std::move(shown));
    nav = showInNavigation(page);
    env.fastForwardBy(1s);  // the fades
    settle();
  }
  // Must be called before open(), because open() settles the timeline request; the route captures
  // `statuses` by value, so it keeps answering after the caller's argument is gone.
  void answerTimelineWith(ns::Value statuses) {
    service.replaceRoute("GET", kTimeline, [statuses](const Request&) { return Reply::json(statuses); });
  }
  // Reads the footer's first subview as a label; with no footer, or a first subview that is not a
  // label, it gives "(none)".
  std::string footerText() {
    const auto footer = page->tableView()->tableFooterView();
    const auto label = footer ? std::dynamic_pointer_cast<ui::Label>(footer->subviews().front()) : nullptr;
    return label ? label->text() : "(none)";
  }
  // The address the in-app browser on top opened, or "(none)".
  std::string browserURL() {
    // The browser only counts when it is the top of a navigation controller that nav presents;
    // anything else presented reads as "(none)".
    const auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    const auto browser =
        presented ? std::dynamic_pointer_cast<zarn::ModalWebViewController>(presented->topViewController()) : nullptr;
    return browser ? browser->URL() : "(none)";
  }

  // These are built with the fixture, before SetUp, so the navigator double is in place before any
  // page exists.
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<ArtistDetailViewController> page = ArtistDetailViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ArtistDetailScreenTest, AnArtistOffTourWithoutTwitterAsksForVideosAlone) {
  open(artist({{"on_tour", false}, {"twitter_account", ""}}));
  EXPECT_EQ(page->onTourButton(), nullptr);
  EXPECT_EQ(page->onTourCaption(), nullptr);
  EXPECT_TRUE(service.requestsTo("/v1/artist/4711/tours.json").empty());
  EXPECT_TRUE(service.requestsTo(kTimeline).empty());
  EXPECT_TRUE(service.requestsTo("/oauth2/token").empty());
  // 202 is the header with no tweet view; the tweet test expects this plus the tweet view's
  // height.
  EXPECT_EQ(page->headerView()->frame().height(), 202);
  EXPECT_EQ(zarn::test::queryValues(service, "/v1/artist/4711/videos.json", "max"), std::vector<std::string>{"200"});
}

TEST_F(ArtistDetailScreenTest, AnArtistWithoutAPictureHasNoIndicatorSpinningInItsHeader) {
  open(artist({{"image_url", ""}}));
  env.fastForwardBy(1s);
  settle();
  const auto indicator = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(
      page->artistImageView()->viewWithTag(zarn::kRemoteImageActivityIndicatorTag));
  EXPECT_FALSE(indicator && indicator->isAnimating());
}

TEST_F(ArtistDetailScreenTest, TourDatesReachSevenYearsPastTheClocksYearAndShowTheBadge) {
  open(artist());
  // The end date is the last day of the clock's year plus seven: the pinned year 2026 gives
  // 2033-12-31.
  EXPECT_EQ(zarn::test::queryValues(service, "/v1/artist/4711/tours.json", "toDate"),
            std::vector<std::string>{"2033-12-31"});
  ASSERT_TRUE(page->events());
  EXPECT_EQ(page->events()->size(), 3u);
  EXPECT_EQ(page->onTourButton()->alpha(), 1);

  // The caption tap presents a navigation controller whose top is the tour list, titled after the
  // artist's name and holding the same three events.
  ASSERT_TRUE(page->onTourCaption()->tap());
  env.fastForwardBy(1s);
  const auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
  ASSERT_NE(presented, nullptr);
  const auto list = std::dynamic_pointer_cast<TourViewController>(presented->topViewController());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->title(), "Ana Lark Tour Dates");
  EXPECT_EQ(list->events().size(), 3u);
}

TEST_F(ArtistDetailScreenTest, TheLatestTweetShowsUnderThePicture) {
  open(artist());
  ASSERT_NE(page->tweetLabel(), nullptr);
  EXPECT_EQ(page->tweetLabel()->alpha(), 1);
  EXPECT_EQ(page->tweetTimeButton()->currentTitle(), "12 hours ago from Twitter");
  EXPECT_EQ(page->headerView()->frame().height(), 202 + page->twitterView()->frame().height());
  EXPECT_TRUE(snapshot(page->headerView(), "artist-header", zarn::test::WithoutFrames));
}

TEST_F(ArtistDetailScreenTest, TheTweetShowsTheCharactersTwitterEscaped) {
  // The entities are decoded one level only: "&amp;lt;" comes out as "&lt;", not "<".
  answerTimelineWith(tweet("Salt &amp; Pepper &lt;live&gt; &amp;lt;3"));
  open(artist());
  EXPECT_EQ(page->tweetLabel()->text(), "Salt & Pepper <live> &lt;3");
}

TEST_F(ArtistDetailScreenTest, ALongTweetIsCutToFourLines) {
  answerTimelineWith(tweet("one\ntwo\nthree\nfour\nfive\nsix"));
  open(artist());
  // Six lines are sent, but the label is only as tall as the first four measured in the 13-point
  // system font, so anything past four lines is cut.
  EXPECT_EQ(page->tweetLabel()->frame().height(),
            ui::sizeWithFont("one\ntwo\nthree\nfour", ui::Font::systemFontOfSize(13)).height);
}

TEST_F(ArtistDetailScreenTest, TheTweetTimeIsReadInGMTWhateverTheZone) {
  // Summer time starts in New York at 07:00 GMT that day; the tweet is from before it.
  env.clock().setWallTime(at("2026-03-08T12:00:00"));
  const std::string createdAt = "Sun Mar 08 06:30:00 +0000 2026";
  // The stamp is taken in UTC first and then again under the New York zone; both must match. 12:00
  // minus 06:30 is five and a half hours, which the page shows as "6 hours ago".
  const std::string inUTC = ArtistDetailViewController::getFriendlyTimeStamp(createdAt);
  ns::TimeZone::setDefaultForTesting("America/New_York");
  EXPECT_EQ(ArtistDetailViewController::getFriendlyTimeStamp(createdAt), inUTC);
  EXPECT_EQ(inUTC, "6 hours ago");
}

TEST_F(ArtistDetailScreenTest, TweetLinksOpenInTheInAppBrowser) {
  // A hashtag opens a search with "#" encoded as %23, a mention opens the name without "@", and a
  // full address opens unchanged.
  struct Case {
    const char* link;
    const char* opened;
  } const cases[] = {
      {"#SaltHall", "http://zarn-service.test/search?q=%23SaltHall"},
      {"@miravale", "http://zarn-service.test/miravale"},
      {"http://zarn-service.test/tickets/event/501", "http://zarn-service.test/tickets/event/501"},
  };
  open(artist());
  for (const auto& c : cases) {
    // A person's tap on the link's text, where the tweet shows it.
    const auto& tweet = *page->tweetLabel();
    // The tap goes to the centre of the link's first rectangle in screen coordinates, and the
    // label itself must be the touched view, so nothing laid over the tweet can take the tap.
    const auto where = tweet.rectsOfLink(c.link);
    ASSERT_FALSE(where.empty()) << c.link;
    const ui::Point middle{where[0].midX(), where[0].midY()};
    ASSERT_EQ(ui::tapAtScreenPoint(ui::screenPointOf(tweet, middle)).touchedView, page->tweetLabel()) << c.link;
    env.fastForwardBy(1s);
    EXPECT_EQ(browserURL(), c.opened) << c.link;
    // Each opening logs one click_twitter_link event carrying the opened address; "Done" closes
    // the browser so the next case reads a fresh one.
    EXPECT_EQ(zarn::test::usageEvents("click_twitter_link").back(), (ns::Value{{"url", c.opened}})) << c.link;
    ASSERT_TRUE(tap("Done")) << c.link;
    env.fastForwardBy(1s);
  }
  // Anything else opens nothing and reports nothing.
  page->handleTweetLink("ftp://files.example/a");
  page->handleTweetLink("httpx://files.example/a");
  env.fastForwardBy(1s);
  EXPECT_EQ(browserURL(), "(none)");
  EXPECT_EQ(zarn::test::usageEvents("click_twitter_link").size(), 3u);
}

// Whichever of the videos and the tweet comes last, the page lays its table out the same way:
// the header (picture and tweet), then the footer (the count), whatever order the replies took.
TEST_F(ArtistDetailScreenTest, TheTableReadsTheSameWhicheverReplyComesLast) {
  // `held` is a route pattern whose trailing * also matches the query string; `first` holds once
  // the other, unheld reply has reached the page.
  struct Case {
    const char* held;                                        // answered last
    std::function<bool(ArtistDetailViewController&)> first;  // what shows once the other came
  } const cases[] = {
      {"/v1/artist/4711/videos.json*", [](ArtistDetailViewController& p) { return p.tweetLabel() != nullptr; }},
      {"/1.1/statuses/user_timeline.json*", [](ArtistDetailViewController& p) { return !p.videos().empty(); }},
  };
  std::vector<std::string> tables;
  for (const auto& c : cases) {
    // Each order gets a fresh page, so nothing carries over from the first case. Off tour, there
    // is no tours request to hold or wait on.
    auto shown = ArtistDetailViewController::create();
    shown->setArtist(artist({{"on_tour", false}}));
    transport->hold("GET", c.held);
    const auto window = zarn::test::showControllerOnScreen(ui::NavigationController::create(shown));
    // This waits up to ten seconds of test time for the unheld reply; the held count of one then
    // shows that only the chosen request is still waiting.
    ASSERT_TRUE(env.runUntil([&] { return c.first(*shown); }, 10s)) << c.held;
    ASSERT_EQ(transport->heldCount(), 1u) << c.held;
    transport->release();
    settle();
    env.fastForwardBy(1s);  // the fades
    ASSERT_NE(shown->tweetLabel(), nullptr) << c.held;
    ASSERT_EQ(shown->videos().size(), 3u) << c.held;
    // The table's subviews come in drawing order, so the header must come before the footer
    // whichever reply arrived last.
    const auto& parts = shown->tableView()->subviews();
    const auto header = std::find(parts.begin(), parts.end(), shown->headerView());
    const auto footer = std::find(parts.begin(), parts.end(), shown->tableView()->tableFooterView());
    ASSERT_NE(footer, parts.end()) << c.held;
    EXPECT_LT(header, footer) << c.held;
    tables.push_back(ui::describe(shown->tableView()));
  }
  // The full descriptions of the two tables must match, not just the order of header and footer.
  EXPECT_EQ(tables[0], tables[1]);
}

TEST_F(ArtistDetailScreenTest, TheFooterCountsTheVideosAndOffersPlayAllFromTwo) {
  open(artist({{"twitter_account", ""}}));
  EXPECT_EQ(footerText(), "3 Videos");
  // With three videos the footer is 65 tall and holds Play All; each tap builds its own playlist,
  // so the two ids differ.
  EXPECT_EQ(page->tableView()->tableFooterView()->frame().height(), 65);
  ASSERT_TRUE(ui::tapShowing("Play All"));
  ASSERT_TRUE(ui::tapShowing("Play All"));
  ASSERT_EQ(navigator->playbacks.size(), 2u);
  EXPECT_NE(navigator->playbacks[0].playlist->playlistId(), navigator->playbacks[1].playlist->playlistId());
  EXPECT_EQ(navigator->playbacks[0].playlist->title(), "Ana Lark");
  EXPECT_EQ(navigator->playbacks[0].playlist->videos()->size(), 3u);

  // A row tap plays that single video through the navigator instead of a playlist.
  ASSERT_TRUE(page->tableView()->tapRowAtIndexPath({0, 0}));
  EXPECT_EQ(navigator->calls.back(), "play video USV111300001 session 101");
}

TEST_F(ArtistDetailScreenTest, OneVideoHasAShortFooterWithoutPlayAll) {
  // One result only: the footer drops to 36 tall and holds just its label, without Play All.
  service.replaceRoute("GET", "/v1/artist/4711/videos.json", [](const Request&) {
    return Reply::json({{"success", true}, {"result", ns::Value::array({{{"isrc", "USV111300001"}}})}});
  });
  open(artist({{"twitter_account", ""}}));
  EXPECT_EQ(footerText(), "1 Video");
  EXPECT_EQ(page->tableView()->tableFooterView()->frame().height(), 36);
  EXPECT_EQ(page->tableView()->tableFooterView()->subviews().size(), 1u);
}

TEST_F(ArtistDetailScreenTest, TheBannerNamesTheArtistWhenItHasAURLSafeName) {
  open(artist({{"twitter_account", ""}}));
  // The banner context records addKeyValue calls as strings, and the artist's url_safename is
  // passed as the iphone_artist value.
  const auto calls = page->fwContext()->calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "addKeyValue(iphone_artist, ana-lark)"), calls.end());

  auto other = ArtistDetailViewController::create();
  // A new page replaces the fixture's one, so its context starts with no calls from the first
  // open; an empty url_safename must then add no iphone_artist key value at all.
  page = other;
  open(artist({{"twitter_account", ""}, {"url_safename", ""}}));
  for (const auto& call : page->fwContext()->calls())
    EXPECT_EQ(call.find("addKeyValue(iphone_artist"), std::string::npos);
}

}  // namespace
