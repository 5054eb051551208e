// Runs of the music-library matcher over the library stand-in, answered by zarn-service's artist
// matching (in the process, on the manual clock), and one run over real HTTP for the wire form.

#include <gtest/gtest.h>

#include "Classes/model/Artist.h"
#include "Classes/musiclibrary/ArtistMatchRequests.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/playlists/MatcherTestSupport.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/LocalService.h"
#include "tests/support/ScreenTest.h"

namespace zarn::test {
namespace {

using namespace std::chrono_literals;
using Matcher = MusicLibraryMatcher;
using Strings = std::vector<std::string>;

// The standard defaults, where the matcher keeps its saved matches, fingerprint and dates.
ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }

class MusicLibraryMatcherTest : public ScreenTest {
protected:
  MusicLibraryMatcherTest() { holdFanSession(); }

  // A new matcher, as a launch makes one, run until it is done; its events.
  Strings launch() {
    matcher = Matcher::create();
    // Attached before run, so the first status the matcher posts is caught too.
    MatcherEvents recorded(*matcher);
    matcher->run();
    settle();
    return recorded.events;
  }

  Strings lastBatches() const {
    Strings out;
    // "(none)" marks a body that has no last_batch field at all.
    for (const auto& body : matchBodies(service)) out.push_back(body.value("last_batch", "(none)"));
    return out;
  }

  // "(none)" tells a missing fingerprint apart from a stored empty one, which the empty-library
  // test expects.
  std::string storedHash() const { return defaults().stringForKey(kMusicMatcherLibraryHashKey).value_or("(none)"); }

  std::shared_ptr<Matcher> matcher;
};

TEST_F(MusicLibraryMatcherTest, FirstLaunchMatchesTheLibraryAndKeepsTheMatches) {
  // Five artists and 11 songs: one unknown to the catalogue, one in lower case, one with a leading
  // "The", one starting with a digit.
  setLibrary({{"The Lanterns", 3}, {"ana lark", 2}, {"Nobody Known", 1}, {"42 Rooms", 4}, {"Zinc Harbor", 1}});

  // "Disabled" comes first, before "Running"; "requests" appears only because requests are sent.
  EXPECT_EQ(launch(), (Strings{"Disabled", "Running", "requests", "Finished"}));
  EXPECT_EQ(matcher->runReason(), Matcher::FirstTime);
  EXPECT_EQ(names(matcher->matchedArtists()), (Strings{"Ana Lark", "The Lanterns", "Zinc Harbor", "42 Rooms"}));
  // "The Lanterns" files under L, and the name starting with a digit goes last, under "#".
  EXPECT_EQ(matcher->matchingArtistSectionTitles(), (Strings{"A", "L", "Z", "#"}));
  EXPECT_EQ(matcher->firstArtistIndexPerSection(), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(matcher->matchProgress(), 1.0);

  // The library goes out sorted, each artist once, with its songs.
  const auto bodies = matchBodies(service);
  ASSERT_EQ(bodies.size(), 1u);
  // Names keep the library's own case; the order ignores case and the leading "The" and puts the
  // digit-led name last: ana lark, (The) Lanterns, Nobody Known, Zinc Harbor, 42 Rooms.
  EXPECT_EQ(bodies[0]["query"], (ns::Value::parse(R"([{"query":"ana lark","songCount":2},
      {"query":"The Lanterns","songCount":3},{"query":"Nobody Known","songCount":1},
      {"query":"Zinc Harbor","songCount":1},{"query":"42 Rooms","songCount":4}])")));
  // last_batch is the string "true", not a JSON boolean, and all five fit in one batch.
  EXPECT_EQ(bodies[0]["last_batch"], "true");

  EXPECT_EQ(storedHash().size(), 32u);
  EXPECT_TRUE(defaults().dateForKey(kMusicMatcherSavedOnKey));
  // The manual clock has not moved since the run, so the match date equals now exactly.
  EXPECT_EQ(Matcher::lastMatchDate(), env.clock().now());
  EXPECT_EQ(defaults().arrayForKey(kMusicMatcherArtistsKey).size(), 4u);

  // The next launch shows the saved matches at once, without the library or the service.
  EXPECT_EQ(launch(), (Strings{"Disabled", "Finished"}));
  EXPECT_EQ(names(matcher->matchedArtists()), (Strings{"Ana Lark", "The Lanterns", "Zinc Harbor", "42 Rooms"}));
  EXPECT_EQ(matcher->matchingArtistSectionTitles().size(), 4u);
  EXPECT_EQ(matchBodies(service).size(), 1u);

  // What analytics heard of the matching.
  std::vector<ns::Value> matchEvents;
  for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) {
    if (entry.name == "musicMatch_match") matchEvents.push_back(entry.parameters);
  }
  // One event describes the library, the other the result; 11 songs fall in the "11-20" bucket.
  ASSERT_EQ(matchEvents.size(), 2u);
  EXPECT_EQ(matchEvents[0]["artistsInLibrary"], 5);
  EXPECT_EQ(matchEvents[0]["songsInLibrary"], 11);
  EXPECT_EQ(matchEvents[0]["songsInLibraryApprox"], "11-20");
  EXPECT_EQ(matchEvents[1]["matchingArtists"], 4);
  EXPECT_EQ(matchEvents[1]["result"], "success");
}

TEST_F(MusicLibraryMatcherTest, ALibraryWithoutMusicIsCheckedAgainAtTheNextLaunch) {
  setLibrary({});
  EXPECT_EQ(launch(), (Strings{"Disabled", "Running", "Finished"}));
  EXPECT_TRUE(matcher->libraryIsEmpty());
  // Stored as an empty string rather than left out, since storedHash would otherwise read
  // "(none)".
  EXPECT_EQ(storedHash(), "");
  EXPECT_EQ(defaults().arrayForKey(kMusicMatcherArtistsKey), ns::Value::array());
  EXPECT_TRUE(matchBodies(service).empty());

  // An empty library is not treated as matched, so the next launch runs again, now as an Update.
  EXPECT_EQ(launch(), (Strings{"Disabled", "Running", "Finished"}));
  EXPECT_EQ(matcher->runReason(), Matcher::Update);
}

TEST_F(MusicLibraryMatcherTest, AnUnchangedLibraryIsCheckedOnlyAfterSeventyTwoHours) {
  setLibrary({{"Ana Lark", 2}});
  launch();
  const auto firstCheck = defaults().dateForKey(kMusicMatcherSavedOnKey);

  // 259199 s is one second short of 72 hours (72 × 3600 = 259200), so this launch only shows the
  // saved matches.
  env.clock().advance(std::chrono::seconds(259'199));
  EXPECT_EQ(launch(), (Strings{"Disabled", "Finished"}));
  EXPECT_EQ(defaults().dateForKey(kMusicMatcherSavedOnKey), firstCheck);

  env.clock().advance(std::chrono::seconds(1));
  // The final second reaches 72 hours and the launch checks again.
  EXPECT_EQ(launch(), (Strings{"Disabled", "Running", "Finished"}));
  EXPECT_EQ(matcher->runReason(), Matcher::Update);
  EXPECT_GT(defaults().dateForKey(kMusicMatcherSavedOnKey), firstCheck);
  EXPECT_EQ(names(matcher->matchedArtists()), Strings{"Ana Lark"});
  // The saved date is renewed, yet the unchanged fingerprint means nothing goes to the service.
  EXPECT_EQ(matchBodies(service).size(), 1u);  // the fingerprint was the same: nothing sent
}

TEST_F(MusicLibraryMatcherTest, ArtistsGoOutTwentyFiveToARequest) {
  const std::vector<std::pair<int, Strings>> cases = {
      {25, {"true"}}, {26, {"false", "true"}}, {51, {"false", "false", "true"}}};
  for (const auto& [artists, batches] : cases) {
    SCOPED_TRACE(artists);
    // Cleared per case, so lastBatches sees only this case's bodies.
    service.clearRequests();
    setLibrary(unknownArtists(artists));
    matcher = Matcher::create();
    // refresh, not run, so every case matches even though matches were saved just before.
    matcher->refresh();
    settle();
    EXPECT_EQ(lastBatches(), batches);
    // The last body holds the remainder: 26 gives 1, 51 gives 1, and an exact 25 gives a full 25.
    EXPECT_EQ(matchBodies(service).back()["query"].size(),
              static_cast<std::size_t>(artists % 25 == 0 ? 25 : artists % 25));
    EXPECT_EQ(matcher->status(), Matcher::Finished);
  }
}

TEST_F(MusicLibraryMatcherTest, AMatchedArtistIsNotAskedForAgainAndOneThatLeftIsDropped) {
  setLibrary({{"Ana Lark", 1}, {"Brass Harbour", 1}});
  launch();
  ASSERT_EQ(names(matcher->matchedArtists()), (Strings{"Ana Lark", "Brass Harbour"}));

  // "ANA LARK" counts as the Ana Lark already matched despite case and song count, so only Cinder
  // Vale is new; Brass Harbour left the library and is dropped.
  setLibrary({{"ANA LARK", 5}, {"Cinder Vale", 1}});
  // Moving one full check interval makes the next launch check the library.
  env.clock().advance(std::chrono::seconds(Matcher::kCheckIntervalSeconds));
  launch();
  const auto bodies = matchBodies(service);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1]["query"], ns::Value::parse(R"([{"query":"Cinder Vale","songCount":1}])"));
  EXPECT_EQ(names(matcher->matchedArtists()), (Strings{"Ana Lark", "Cinder Vale"}));
  EXPECT_EQ(defaults().arrayForKey(kMusicMatcherArtistsKey).size(), 2u);

  // Only a song count changed: new fingerprint, nobody to ask.
  setLibrary({{"ANA LARK", 6}, {"Cinder Vale", 1}});
  env.clock().advance(std::chrono::seconds(Matcher::kCheckIntervalSeconds));
  const std::string before = storedHash();
  // A run still happens and renews the fingerprint, but with no new artist no request is sent.
  EXPECT_EQ(launch(), (Strings{"Disabled", "Running", "Finished"}));
  EXPECT_NE(storedHash(), before);
  EXPECT_EQ(matchBodies(service).size(), 2u);
}

TEST_F(MusicLibraryMatcherTest, TheServiceNamingAMatchedArtistAgainAddsNothing) {
  // The reply names Ana Lark twice in different case and adds one entry whose artist is not a
  // record and one without an artist.
  service.replaceRoute("POST", service::ArtistMatch::kPath, [](const service::Request&) {
    return service::Reply::json(ns::Value::parse(R"({"success": true, "result": [
        {"artist": {"id": 1, "name": "Ana Lark"}}, {"artist": {"id": 2, "name": "ANA LARK"}},
        {"artist": "not a record"}, {"other": {}}]})"));
  });
  setLibrary({{"Ana Lark", 1}});
  launch();
  EXPECT_EQ(names(matcher->matchedArtists()), Strings{"Ana Lark"});
  // The first naming wins: its id 1 is kept, and the id comes back as a string.
  EXPECT_EQ(matcher->matchedArtists()[0]->artistId(), "1");
}

TEST_F(MusicLibraryMatcherTest, AFailedRequestEndsTheRunAndSavesNothing) {
  int answered = 0;
  const auto match = service::ArtistMatch::fromFixtures(service);
  service.replaceRoute("POST", service::ArtistMatch::kPath, [&](const service::Request& request) {
    // Only the second request in the whole test fails with 503; every other one gets the normal
    // answer from the fixtures.
    if (++answered == 2) return service::Reply::json({{"success", false}, {"message", "Busy."}}, 503);
    return match->answer(request);
  });
  auto artists = unknownArtists(25);
  // "Ana Lark" sorts before "Artist 001", so she is in the first batch of 25 and "Artist 025"
  // alone goes in the second.
  artists.emplace_back("Ana Lark", 1);  // the first batch matches her; the second fails
  setLibrary(artists);

  EXPECT_EQ(launch(), (Strings{"Disabled", "Running", "requests", "Failed"}));
  EXPECT_EQ(matcher->failReason(), Matcher::RequestFailed);
  // The first batch's match stays in memory, but a failed run builds no sections and saves none of
  // the four keys below, not even the performed-on date.
  EXPECT_EQ(names(matcher->matchedArtists()), Strings{"Ana Lark"});
  EXPECT_TRUE(matcher->matchingArtistSectionTitles().empty());
  for (auto key :
       {kMusicMatcherSavedOnKey, kMusicMatcherLibraryHashKey, kMusicMatcherArtistsKey, kMusicMatcherPerformedOnKey}) {
    EXPECT_FALSE(defaults().hasKey(key)) << key;
  }

  // Nothing was saved, so the next launch checks again.
  EXPECT_EQ(launch(), (Strings{"Disabled", "Running", "requests", "Finished"}));
}

TEST_F(MusicLibraryMatcherTest, AFailingLibraryQueryIsReported) {
  setLibrary({{"Ana Lark", 1}});
  // The library is set up first, then every query fails, so no request reaches the service.
  media::MusicLibrary::defaultLibrary().setQueriesFail(true);

  EXPECT_EQ(launch(), (Strings{"Disabled", "Running", "Failed"}));
  EXPECT_EQ(matcher->failReason(), Matcher::QueryFailed);
  EXPECT_TRUE(matchBodies(service).empty());
  EXPECT_FALSE(defaults().hasKey(kMusicMatcherSavedOnKey));

  std::vector<usage::SessionAnalytics::Entry> errors;
  for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) {
    if (entry.kind == usage::SessionAnalytics::Entry::Kind::Error) errors.push_back(entry);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].name, "MusicMatch Query Error");
  // The message is a fixed prefix; the exception text is only checked to be non-empty.
  EXPECT_EQ(errors[0].parameters["message"], "Error during library scan: ");
  EXPECT_FALSE(errors[0].parameters["exception"].get<std::string>().empty());
}

TEST_F(MusicLibraryMatcherTest, SwitchingOffKeepsOnlyTheDateOfTheLastMatches) {
  setLibrary({{"Ana Lark", 1}});
  launch();
  // Attached after the launch, so it records only what switching off posts.
  MatcherEvents recorded(*matcher);

  matcher->setIsDisabledByUser(true);
  settle();
  EXPECT_EQ(recorded.events, Strings{"Disabled"});
  EXPECT_TRUE(matcher->matchedArtists().empty());
  EXPECT_TRUE(Matcher::isDisabledByUser());
  EXPECT_FALSE(defaults().boolForKey(kMusicMatcherIsEnabledKey));
  for (auto key : {kMusicMatcherSavedOnKey, kMusicMatcherLibraryHashKey, kMusicMatcherArtistsKey}) {
    EXPECT_FALSE(defaults().hasKey(key)) << key;
  }
  // Only the performed-on date outlives switching off; the matches, fingerprint and saved date are
  // removed.
  EXPECT_TRUE(defaults().hasKey(kMusicMatcherPerformedOnKey));

  // Off, a launch leaves the library alone; switching on checks it as the first time.
  EXPECT_EQ(launch(), Strings{"Disabled"});
  MatcherEvents again(*matcher);
  matcher->setIsDisabledByUser(false);
  settle();
  EXPECT_EQ(again.events, (Strings{"Running", "requests", "Finished"}));
  // The saved date was removed when switched off, so switching on checks as the first time.
  EXPECT_EQ(matcher->runReason(), Matcher::FirstTime);
}

TEST_F(MusicLibraryMatcherTest, TheFingerprintTellsNamesFromSongCounts) {
  // "A1" with 2 songs and "A" with 12 would read the same if name and count were simply joined;
  // the fingerprint must still differ.
  setLibrary({{"A1", 2}});
  launch();
  const std::string first = storedHash();
  setLibrary({{"A", 12}});
  matcher->refresh();
  settle();
  EXPECT_EQ(storedHash().size(), 32u);
  EXPECT_NE(storedHash(), first);
}

TEST_F(MusicLibraryMatcherTest, AReplyToAnOlderRunChangesNothing) {
  setLibrary({{"Ana Lark", 1}});
  // Replies to match posts are held back, so the first run's request stays unanswered until
  // release.
  transport->hold("POST", service::ArtistMatch::kPath);
  matcher = Matcher::create();
  matcher->run();
  // Held sends are work in flight: wait for them by what they did, not for idle workers.
  auto sentToMatch = [&] { return transport->requestsTo("/" + artistmatch::path()).size(); };
  // The request went out and main heard that the requests start.
  ASSERT_TRUE(env.runUntil([&] { return sentToMatch() == 1 && matcher->snapshot().batchCount == 1; }, 10s));

  // The user refreshes while the service sits on the first run's request; the library changed.
  setLibrary({{"Brass Harbour", 1}});
  MatcherEvents recorded(*matcher);
  matcher->refresh();
  ASSERT_TRUE(env.runUntil([&] { return sentToMatch() == 2; }, 10s));
  transport->release();
  settle();

  // Recorded from the refresh on; the first run's late reply adds no status of its own.
  EXPECT_EQ(recorded.events, (Strings{"Disabled", "Running", "requests", "Finished"}));
  EXPECT_EQ(matcher->runReason(), Matcher::Refresh);
  // Only the refresh's match counts; the reply naming Ana Lark to the older run is ignored, in
  // memory and in what is saved.
  EXPECT_EQ(names(matcher->matchedArtists()), Strings{"Brass Harbour"});
  EXPECT_EQ(defaults().arrayForKey(kMusicMatcherArtistsKey).size(), 1u);
}

// The request as it goes over the wire to zarn-service.
class MusicLibraryMatcherWireTest : public EnvironmentTest {
protected:
  // Starts the service for real HTTP, so these tests see the request as sent on the wire.
  service::Service& service = LocalService::start();

  // A launch's run over the library, to its end.
  std::shared_ptr<MusicLibraryMatcher> runToTheEnd() {
    auto matcher = MusicLibraryMatcher::create();
    matcher->run();
    // EXPECT rather than ASSERT, so the matcher is returned even on timeout and the caller's
    // checks report what went wrong.
    EXPECT_TRUE(
        env.runUntil([&] { return matcher->status() == MusicLibraryMatcher::Finished; }, std::chrono::seconds(10)));
    return matcher;
  }
};

TEST_F(MusicLibraryMatcherWireTest, ABatchIsAJsonPostWithTheSessionToken) {
  // Holding the session is what makes the session token header appear in the request.
  holdFanSession();
  setLibrary({{"Ana Lark", 3}});
  const auto matcher = runToTheEnd();

  const auto requests = service.requestsTo(service::ArtistMatch::kPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].header("X-ZARN-Session-Token"), "st-1001-9f2c");
  // rfind from position 0 returning 0 means the header starts with "application/json", so a
  // charset after it still passes.
  EXPECT_EQ(requests[0].header("Content-Type").value_or("").rfind("application/json", 0), 0u);
  EXPECT_EQ(requests[0].jsonBody(),
            ns::Value::parse(R"({"query": [{"query": "Ana Lark", "songCount": 3}], "last_batch": "true"})"));
  EXPECT_EQ(names(matcher->matchedArtists()), Strings{"Ana Lark"});
}

// A person signed out sends no session; the service matches the library all the same.
TEST_F(MusicLibraryMatcherWireTest, ABatchSignedOutIsAnsweredWithTheMatches) {
  setLibrary({{"Ana Lark", 3}, {"Brass Harbour", 1}});
  const auto matcher = runToTheEnd();

  const auto requests = service.requestsTo(service::ArtistMatch::kPath);
  ASSERT_EQ(requests.size(), 1u);
  // Without holdFanSession no token header is sent, yet both artists are matched.
  EXPECT_FALSE(requests[0].header("X-ZARN-Session-Token"));
  EXPECT_EQ(names(matcher->matchedArtists()), (Strings{"Ana Lark", "Brass Harbour"}));
}

// What the service's artist matching refuses: a session it did not issue, a body of another shape.
TEST(ArtistMatchRouteTest, RefusesUnknownSessionsAndBodiesOfAnotherShape) {
  // One catalogue artist with id 7, and "good" is the only session it accepts.
  service::ArtistMatch match(ns::Value::parse(R"([{"id": 7, "name": "Ana Lark"}])"), {"good"});
  auto ask = [&](std::optional<std::string> token, std::string body) {
    service::Request request;
    request.method = "POST";
    request.path = service::ArtistMatch::kPath;
    if (token) request.headers.emplace_back("X-ZARN-Session-Token", *token);
    request.body = std::move(body);
    return match.answer(request);
  };
  const std::string good = R"({"query": [{"query": "ana LARK", "songCount": 1}], "last_batch": "false"})";
  // A missing token is accepted while an unknown one gets 401; bad JSON, an empty query, a boolean
  // last_batch and an entry without songCount each get 400.
  const std::vector<std::tuple<std::optional<std::string>, std::string, int>> cases = {
      {"good", good, 200},
      {std::nullopt, good, 200},
      {"other", good, 401},
      {"good", "not json", 400},
      {"good", R"({"query": [], "last_batch": "true"})", 400},
      {"good", R"({"query": [{"query": "x", "songCount": 1}], "last_batch": true})", 400},
      {"good", R"({"query": [{"query": "x"}], "last_batch": "true"})", 400},
  };
  for (const auto& [token, body, status] : cases) EXPECT_EQ(ask(token, body).status, status) << body;
  // The match ignores case: "ana LARK" finds the catalogue's Ana Lark with id 7.
  EXPECT_EQ(ns::Value::parse(ask("good", good).body)["result"][0]["artist"]["id"], 7);
  // Three entries: the two accepted loop cases and the ask above; refused requests leave no
  // record.
  EXPECT_EQ(match.lastBatches(), (Strings{"false", "false", "false"}));
}

}  // namespace
}  // namespace zarn::test
