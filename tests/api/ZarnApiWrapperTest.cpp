/*
 * Tests how the shared ZarnApiWrapper picks its base URLs from settings and the request context,
 * and how its fetches turn service replies into values, errors, analytics reports and beacon
 * requests. ZarnApiWrapperTest checks configuration alone. ZarnApiOperationsTest starts a local
 * service and lets each test swap a route's reply for a canned JSON body through serve, then
 * inspects the requests the service recorded. Tests install settings or a fixed request context
 * before calling, and drive asynchronous calls to completion with env.runUntil.
 */
#include "Classes/api/ZarnApiWrapper.h"

#include <gtest/gtest.h>

#include <cctype>

#include "Classes/api/CoreAnalytics.h"
#include "Classes/api/RequestContext.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Carousel.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ZarnApiWrapperTest : public zarn::test::EnvironmentTest {};

// One instance is queried before and after the staging context is installed, so the switch is read
// at each call; only the main and secure bases follow it, while search and music maps keep their
// production URLs.
TEST_F(ZarnApiWrapperTest, OnlyTheMainApiFollowsTheStagingSwitchAtEachCall) {
  ns::Settings::setForTesting("apiBaseUrl", "https://api.zarn.example/mobile");
  ns::Settings::setForTesting("apiStagingBaseUrl", "https://staging-api.zarn.example/mobile/");
  ns::Settings::setForTesting("apiSearchBaseUrl", "https://search.zarn.example/mobile");
  ns::Settings::setForTesting("apiProxyBaseUrl", "https://proxy.zarn.example:8443");
  const ZarnApiWrapper& api = ZarnApiWrapper::sharedInstance();

  EXPECT_FALSE(api.useStagingApi());
  EXPECT_EQ(api.apiBaseUrl(), "https://api.zarn.example/mobile");
  EXPECT_EQ(api.apiSecureBaseUrl(), "https://api.zarn.example/mobile");
  EXPECT_EQ(api.apiSearchBaseUrl(), "https://search.zarn.example/mobile");
  EXPECT_EQ(api.apiMusicMapsBaseUrl(), "https://api.zarn.example/mobile");

  zarn::FixedRequestContext::install({.usesStagingApi = true});
  EXPECT_TRUE(api.useStagingApi());
  EXPECT_EQ(api.apiBaseUrl(), "https://staging-api.zarn.example/mobile");  // never a trailing "/"
  EXPECT_EQ(api.apiSecureBaseUrl(), "https://staging-api.zarn.example/mobile");
  EXPECT_EQ(api.apiSearchBaseUrl(), "https://search.zarn.example/mobile");
  EXPECT_EQ(api.apiMusicMapsBaseUrl(), "https://api.zarn.example/mobile");

  EXPECT_EQ(api.productionApiHost(), "api.zarn.example");
  EXPECT_EQ(api.apiProxyHost(), "proxy.zarn.example:8443");
}

// No value is overridden in this test, so each key is read as the settings provide it.
TEST_F(ZarnApiWrapperTest, TheShippedBasesUseHttps) {
  for (const char* key : {"apiBaseUrl", "apiStagingBaseUrl", "apiSearchBaseUrl", "apiProxyBaseUrl",
                          "watchingBeaconBaseUrl", "playStartBeaconBaseUrl"}) {
    EXPECT_EQ(ns::Settings::string(key).rfind("https://", 0), 0u) << key;
  }
  // The client's GUID: lower-case hexadecimal in groups of 8, 4, 4, 4 and 12.
  const std::string guid = ns::Settings::string("clientGuid");
  ASSERT_EQ(guid.size(), 36u);
  for (std::size_t i = 0; i < guid.size(); ++i) {
    // Dashes fall at 8, 13, 18 and 23: each group of 8, 4, 4 and 4 characters is followed by one
    // dash.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast keeps isxdigit defined for bytes above 127; digits are never upper case, so only
    // 'A' to 'F' fail the isupper check.
    EXPECT_TRUE(dash ? guid[i] == '-' : std::isxdigit(static_cast<unsigned char>(guid[i])) && !std::isupper(guid[i]))
        << guid;
  }
  EXPECT_FALSE(ns::Settings::string("webDomain").empty());
}

class ZarnApiOperationsTest : public zarn::test::EnvironmentTest {
protected:
  // Members initialize in declaration order, so the local service is started before the shared
  // wrapper is fetched.
  zarn::service::Service& service = zarn::test::LocalService::start();
  const ZarnApiWrapper& api = ZarnApiWrapper::sharedInstance();

  // Replaces any earlier handler for this method and path with one that always answers body as
  // JSON text; the path may hold a ":isrc" placeholder.
  void serve(const std::string& method, const std::string& path, const std::string& body) {
    service.replaceRoute(method, path, [body](const zarn::service::Request&) {
      return zarn::service::Reply::text(body, "application/json");
    });
  }
};

// A success still pairs its value with a code-200 error, so callers must test ok() rather than
// whether an error is present.
TEST_F(ZarnApiOperationsTest, EntityFetchesAnswerWithCodeTwoHundredEitherWay) {
  const auto video = api.getVideo("USV111300001");
  ASSERT_TRUE(video.ok());
  EXPECT_EQ((*video.value)->title(), "Northern Lights");
  EXPECT_EQ(video.error, zarn::Error("ZARN", 200));  // a success still carries its code-200 error
  // Entity fetches ask for the extended form through the query.
  EXPECT_EQ(service.requestsTo("/v1/video/USV111300001.json")[0].query("extended"), "true");

  const auto artist = api.getArtist("4711");
  ASSERT_TRUE(artist.ok());
  EXPECT_EQ((*artist.value)->name(), "Ana Lark");
  const auto playlist = api.getPlaylist("701");
  ASSERT_TRUE(playlist.ok());
  ASSERT_TRUE((*playlist.value)->videos());
  EXPECT_EQ((*playlist.value)->videos()->size(), 2u);  // the null and the text are skipped

  struct Case {
    const char* body;
    std::int64_t code;
  };
  // HTTP itself succeeded in each case, so every malformed body fails with code 200; the last is a
  // bare array with no envelope.
  const Case failures[] = {
      {R"({"success": false, "result": {"isrc": "X"}})", 200},   // a bad envelope keeps code 200
      {R"({"success": true, "result": [{"isrc": "X"}]})", 200},  // an array where a dictionary is expected
      {R"({"success": true})", 200},
      {"[1]", 200},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.body);
    serve("GET", "/v1/video/:isrc.json", c.body);
    const auto failed = api.getVideo("X");
    EXPECT_FALSE(failed.ok());
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code(), c.code);
  }
  // Here the HTTP status of the failed request, 404, becomes the error code.
  EXPECT_EQ(api.getArtist("404404").error->code(), 404);
}

// Lists keep only dictionaries: [{A}, null, 7, {B}] gives two items with B at index 1, while an
// object where a list belongs fails the whole call.
TEST_F(ZarnApiOperationsTest, ListsSkipWhatIsNoDictionaryAndPagesKeepTheirTotal) {
  serve("GET", "/v1/featured/topvideos.json",
        R"({"success": true, "result": [{"isrc": "A"}, null, 7, {"isrc": "B"}]})");
  const auto top = api.getTopVideos();
  ASSERT_TRUE(top.ok());
  ASSERT_EQ(top.value->size(), 2u);
  EXPECT_EQ((*top.value)[1]->isrc(), "B");

  serve("GET", "/v1/featured/staffpicks.json", R"({"success": true, "result": []})");
  const auto picks = api.getStaffPicks();
  ASSERT_TRUE(picks.ok());  // an empty list, not nothing
  EXPECT_TRUE(picks.value->empty());
  serve("GET", "/v1/featured/premieres.json", R"({"success": true, "result": {"isrc": "A"}})");
  EXPECT_FALSE(api.getPremiereVideos().ok());

  // A page keeps the server's total (31) apart from its item count (1).
  serve("GET", "/v1/video/list.json", R"({"success": true, "total": 31, "result": [{"isrc": "A"}]})");
  const auto page = api.getVideosByOrder("MostViewed", 10, 5, "all");
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page.value->items.size(), 1u);
  EXPECT_EQ(page.value->total, 31);
  // Parameters go in the order order, offset, max, genres, and the genre "all" is sent as an empty
  // genres value.
  EXPECT_EQ(service.requestsTo("/v1/video/list.json")[0].target,
            "/v1/video/list.json?order=MostViewed&offset=10&max=5&genres=");

  serve("GET", "/v1/search/videos.json", R"({"success": true, "total": 1, "result": [{"isrc": "A"}]})");
  // The query escapes "/", "&" and space, so "AC/DC & friends" becomes AC%2FDC%20%26%20friends.
  EXPECT_TRUE(api.searchVideos("AC/DC & friends", 0, 20).ok());
  EXPECT_EQ(service.requestsTo("/v1/search/videos.json")[0].target,
            "/v1/search/videos.json?q=AC%2FDC%20%26%20friends&offset=0&max=20&extended=false");

  serve("GET", "/v2/featured/carousel.json", R"({"success": true, "result": [{"primary_text": "New: Ana"}]})");
  const auto carousel = api.getCarousel();
  ASSERT_TRUE(carousel.ok());
  // The artist is what follows "New: " in primary_text, so "New: Ana" gives "Ana".
  EXPECT_EQ((*carousel.value)[0]->artist(), "Ana");
}

TEST_F(ZarnApiOperationsTest, AnAbsolutePathOfAnyCaseIsUsedAsTheUrl) {
  serve("GET", "/outside/list.json", R"({"success": true, "result": 1})");
  std::string url = zarn::test::LocalService::baseUrl() + "/outside/list.json";
  // Turns the scheme into "HTTP"; with apiBaseUrl pointed at an unused port, success shows the
  // absolute URL was used despite its case.
  url.replace(0, 4, "HTTP");
  ns::Settings::setForTesting("apiBaseUrl", "http://127.0.0.1:9/unused");
  const auto fetched = api.fetchDataFrom(url, std::nullopt, "GET", false, false);
  ASSERT_TRUE(fetched.ok());
  EXPECT_EQ((*fetched.value)["result"], 1);
}

// A body that is not a dictionary is never sent: the plain call returns neither value nor error,
// while the callback form reports code 400 exactly once.
TEST_F(ZarnApiOperationsTest, ABodyOfAnotherTypeIsNotSent) {
  const auto fetched = api.fetchDataFrom("/v1/body.json", ns::Value(42), "POST", false, false);
  EXPECT_FALSE(fetched.ok());
  EXPECT_FALSE(fetched.error);
  int failures = 0;
  api.fetchDataFrom(
      "/v1/body.json", ns::Value(true), "POST", false, false, false, [](const ns::Value&) {},
      [&](const zarn::Error& error) {
        ++failures;
        EXPECT_EQ(error.code(), 400);
      },
      false);
  EXPECT_EQ(failures, 1);
  // With an empty success block the call is dropped without calling its failure block, so the
  // count stays 1 and no request is made.
  api.getUserPlaylistsWithSuccessBlock(
      {}, [&](const zarn::Error&) { ++failures; }, false);  // refused
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(service.requestsTo("/v1/body.json").empty());
  EXPECT_TRUE(service.requestsTo("/v1/userplaylists.json").empty());
}

// A missing "result" is handed on as an empty array, and the installed session token travels as a
// header.
TEST_F(ZarnApiOperationsTest, AsynchronousFetchesHandOnWhatTheirOperationReads) {
  zarn::FixedRequestContext::install({.sessionToken = ns::Secret("token-1"), .userId = "u1"});
  serve("GET", "/v1/userplaylists.json", R"({"success": true})");
  std::optional<ns::Value> playlists;
  api.getUserPlaylistsWithSuccessBlock([&](const ns::Value& result) { playlists = result; },
                                       [](const zarn::Error&) { ADD_FAILURE(); }, true);
  // The success block must not have run when the call returns.
  EXPECT_FALSE(playlists) << "an asynchronous fetch answers on a later turn of the main loop";
  ASSERT_TRUE(env.runUntil([&] { return playlists.has_value(); }));
  EXPECT_EQ(*playlists, ns::Value::array());  // no "result": an empty array
  EXPECT_EQ(service.requestsTo("/v1/userplaylists.json")[0].header("X-ZARN-Session-Token"), "token-1");

  // An envelope with success false and a message fails with code 200, not with an HTTP status.
  service.replaceRoute("PUT", "/v1/userplaylist.json", [](const zarn::service::Request&) {
    return zarn::service::Reply::json({{"success", false}, {"message", "Title taken"}});
  });
  std::optional<zarn::Error> error;
  api.createPlaylistWithTitle(
      "Mine & yours", " ", "USV111300001", [](const ns::Value&) { ADD_FAILURE(); },
      [&](const zarn::Error& e) { error = e; }, false);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 200);
  // Title, description and isrcs go in the query; the single-space description is kept as %20, not
  // trimmed.
  EXPECT_EQ(service.requestsTo("/v1/userplaylist.json")[0].target,
            "/v1/userplaylist.json?title=Mine%20%26%20yours&description=%20&isrcs=USV111300001");
}

// A rendition list that comes back empty is still a success but is reported; a failed request is
// reported with its HTTP status, and a successful one with renditions is not reported.
TEST_F(ZarnApiOperationsTest, RenditionsReportWhatWentWrong) {
  const auto analytics = RecordingCoreAnalytics::install();
  const auto empty = api.getRenditionInfoForVideo("USV111300002");
  ASSERT_TRUE(empty.ok());  // handed on all the same
  EXPECT_EQ((*empty.value)["renditions"], ns::Value::array());
  EXPECT_EQ(analytics->reports(), std::vector<std::string>{"logVideoFailureNoRenditionsForISRC USV111300002"});

  ASSERT_TRUE(api.getRenditionInfoForVideo("USV111300001").ok());
  EXPECT_FALSE(api.getRenditionInfoForVideo("USV000000404").ok());
  // A dropped connection gives no HTTP status, so the report below carries 0.
  service.inject("GET", "/v3/video/renditions/:isrc.json", zarn::service::Fault::dropped());
  EXPECT_FALSE(api.getRenditionInfoForVideo("USV111300001").ok());
  EXPECT_EQ(analytics->reports(), (std::vector<std::string>{"logVideoFailureNoRenditionsForISRC USV111300002",
                                                            "logVideoFailureRenditionsRequestForISRC USV000000404 404",
                                                            "logVideoFailureRenditionsRequestForISRC USV111300001 0"}));
}

// The play-start beacon sends sourceId, videoid, userId, domain and region in that order, escaping
// "&" and "=" inside the user value.
TEST_F(ZarnApiOperationsTest, ThePlayStartBeaconEscapesItsValuesInItsOrder) {
  ns::Settings::setForTesting("clientGuid", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
  ns::Settings::setForTesting("webDomain", "zarn.example");
  zarn::FixedRequestContext::install({.countryCode = "CA"});
  api.superBeaconVideo("USV111300001", "ann&co=1", true);
  ASSERT_TRUE(env.runUntil([&] { return !service.requestsTo("/Player/PlayStart.ashx").empty(); }));
  // Waits until no request is still running before reading what was sent.
  env.runUntil([] { return ZarnRequest::runningRequests().empty(); });
  const auto sent = service.requestsTo("/Player/PlayStart.ashx");
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].target,
            "/Player/PlayStart.ashx?sourceId=0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0&videoid=USV111300001"
            "&userId=ann%26co%3D1&domain=zarn.example&region=CA");
}

// The staging base points at an unused port, so a request reaching the local service shows the
// watching beacon ignored staging; it is a JSON POST with no private-key header.
TEST_F(ZarnApiOperationsTest, TheWatchingBeaconStaysOnProductionWithStagingOn) {
  zarn::FixedRequestContext::install({.usesStagingApi = true});
  ns::Settings::setForTesting("apiStagingBaseUrl", "http://127.0.0.1:9/staging");
  api.beaconVideo("USV111300001", true);
  ASSERT_TRUE(env.runUntil([] { return ZarnRequest::runningRequests().empty(); }));
  const auto sent = service.requestsTo("/watchingvideo.ashx");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].jsonBody(), ns::Value({{"isrc", "USV111300001"}, {"sourceType", "mobile"}}));
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_FALSE(sent[0].header("X-ZARN-Private-Key"));
}

}  // namespace
