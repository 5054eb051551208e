// zarn-service over real HTTP: the sessions it hands out, the Facebook links they make and undo,
// the playlists kept for them, and a reply swapped for a fixture as `zarn-service --fixture` does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLLoader.h"
#include "service/FixtureSwap.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::FixtureSwap;

// One reply as the tests read it: the HTTP status code, and the body parsed leniently as JSON,
// which is a null value when the body holds no JSON.
struct Answer {
  int status = 0;
  ns::Value body;
};

class ServiceSessionsTest : public zarn::test::EnvironmentTest {
protected:
  // Bound when each fixture object is built, before the test body runs, so every test talks to the
  // instance that LocalService::start() returns and reaches it through its base URL.
  zarn::service::Service& service = zarn::test::LocalService::start();

  // Sends a request as the application would. The private key from the settings goes on every
  // call, and the session header only when a token is given. The body defaults to a form encoding,
  // so the JSON routes pass "application/json" themselves.
  Answer send(const std::string& method, const std::string& target, const std::string& token = {},
              std::string body = {}, const std::string& contentType = "application/x-www-form-urlencoded") {
    ns::URLRequest request;
    request.method = method;
    request.url = service.baseUrl() + target;
    request.headers = {{"X-ZARN-Private-Key", ns::Settings::string("apiPrivateKeyStandardPhone")},
                       {"Content-Type", contentType}};
    if (!token.empty()) request.headers.emplace_back("X-ZARN-Session-Token", token);
    request.body = std::move(body);
    // The status code is returned as it came, so callers can expect 401 or 404 rather than having
    // those calls fail.
    const auto response = ns::URLLoader::send(request);
    const auto parsed = ns::readJSONLenient(response.body);
    return {response.statusCode, parsed ? parsed.value : ns::Value()};
  }

  // Signs in with the login form and returns the session token. A sign-in without a 200 is
  // recorded as a failure but still returns an empty token, and later calls then go out without a
  // session header.
  std::string signIn(const std::string& email, const std::string& password) {
    const auto answer = send("POST", "/v1/user/login.json", {}, "username=" + email + "&password=" + password);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.body.value("session_token", "");
  }
};

// Sessions come from two routes, the Facebook exchange and registration. Each session must then
// reach the list, creation, friend's playlist and artist match routes, and an unknown token must
// get 401 instead.
TEST_F(ServiceSessionsTest, EverySessionHandedOutReachesTheRoutesThatCheckOne) {
  const auto facebook =
      send("POST", "/v1/user/facebookAuthentication.json", {}, R"({"accessToken": "fb-1"})", "application/json");
  const auto registered =
      send("POST", "/v1/user/register.json", {},
           "username=newfan&password=pw&email=new%40example.com&birthday=01%2F02%2F1990&firstname=Nia&lastname=New"
           "&deviceid=d1&locale=en_US&facebook=");
  ASSERT_EQ(facebook.status, 200);
  ASSERT_EQ(registered.status, 200);
  EXPECT_NE(registered.body.value("user_id", ""), "2001") << "a new user is no one the service knew";

  // The body holds a single query, so the matched result should hold exactly one entry.
  const std::string artistMatch = R"({"query": [{"query": "Ana Lark", "songCount": 3}], "last_batch": "true"})";
  // Both sessions go through the same checks. The trace names the route that handed out the
  // session, so a failure shows which one.
  for (const auto& [who, reply] : {std::pair{"Facebook", facebook}, {"registration", registered}}) {
    SCOPED_TRACE(who);
    const std::string token = reply.body.value("session_token", "");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(send("GET", "/v1/userplaylists.json", token).status, 200);
    EXPECT_EQ(send("PUT", "/v1/userplaylist.json?title=Mine&isrcs=USMVT0000001", token).status, 200);
    EXPECT_EQ(send("GET", "/v1/userplaylist/fp-2001-1.json", token).status, 200) << "a friend's playlist";
    const auto matched = send("POST", "/v1/search/artistmatch.json", token, artistMatch, "application/json");
    EXPECT_EQ(matched.status, 200);
    EXPECT_EQ(matched.body["result"].size(), 1u);
  }
  EXPECT_EQ(send("GET", "/v1/userplaylists.json", "st-unknown").status, 401);
}

// An account registered, by e-mail or with a Facebook token, signs in afterwards; its address is
// taken from then on; with a token, its Facebook id is that token's profile's, and a Facebook
// sign-in of that profile finds it.
TEST_F(ServiceSessionsTest, AnAccountRegisteredSignsInAfterwardsAndKeepsItsAddress) {
  // facebookId is a Value so that the e-mail-only case can expect a JSON null "fbid" while the
  // Facebook cases expect the profile's id string.
  struct Case {
    std::string email;
    std::string facebookToken;
    ns::Value facebookId;
  };
  for (const auto& [email, facebookToken, facebookId] :
       {Case{"nia%40example.com", "", nullptr}, Case{"sam%40example.com", "sam-rivers.EAAsam", "100009912004417"},
        Case{"fay.fb%40example.com", "fay-fan.EAAx", "100007731900412"}}) {
    SCOPED_TRACE(email);
    // The username and the e-mail are the same encoded address, so the sign-in below can use the
    // address as its user name. An empty facebook field registers the account without Facebook.
    const std::string form = "username=" + email + "&password=secret1&email=" + email +
                             "&birthday=01%2F02%2F1990&firstname=Nia&lastname=New&deviceid=d1&locale=en_US"
                             "&facebook=" +
                             facebookToken;
    const auto registered = send("POST", "/v1/user/register.json", {}, form);
    ASSERT_EQ(registered.status, 200);
    ASSERT_EQ(registered.body["success"], true) << registered.body;
    const std::string user = registered.body.value("user_id", "");
    EXPECT_EQ(registered.body["result"]["fbid"], facebookId);

    const auto signedIn = send("POST", "/v1/user/login.json", {}, "username=" + email + "&password=secret1");
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    EXPECT_EQ(signedIn.body.value("user_id", ""), user);
    EXPECT_EQ(signedIn.body["result"]["fbid"], facebookId);
    // A wrong password gets 401, which shows that the sign-in above was let in by its password and
    // not by the address alone.
    EXPECT_EQ(send("POST", "/v1/user/login.json", {}, "username=" + email + "&password=wrong1").status, 401);
    EXPECT_EQ(send("GET", "/v1/user/IsEmailAvailable.json?email=" + email).body["result"]["found_email"], true);

    // The identical form sent again is refused with error_code 20 in all three cases, whether or
    // not it carries a token.
    const auto again = send("POST", "/v1/user/register.json", {}, form);
    EXPECT_EQ(again.body["success"], false);
    EXPECT_EQ(again.body["error_code"], 20) << "one address, one account";

    // Only the cases with a token go on to the exchange. It must open the account just registered,
    // and its session must be accepted by the playlist route.
    if (facebookToken.empty()) continue;
    const auto exchanged = send("POST", "/v1/user/facebookAuthentication.json", {},
                                R"({"accessToken": ")" + facebookToken + R"("})", "application/json");
    EXPECT_EQ(exchanged.body.value("user_id", ""), user) << exchanged.body;
    EXPECT_EQ(send("GET", "/v1/userplaylists.json", exchanged.body.value("session_token", "")).status, 200);
  }
}

TEST_F(ServiceSessionsTest, ALinkToFacebookIsKeptUntilItIsUndone) {
  const std::string token = signIn("fan%40example.com", "correct-horse");  // an account with no Facebook id
  // Only the body is returned, so the 404 checks below read "status_code" from the JSON and not
  // from the HTTP status.
  const auto unlink = [&] { return send("GET", "/v1/user/UnlinkAccount.json?provider=1", token).body; };

  // The order matters: an unlink before any link finds nothing, a link then makes the address
  // check report Facebook, and the second of two unlinks finds nothing again.
  EXPECT_EQ(unlink()["status_code"], 404) << "nothing to undo yet";
  EXPECT_EQ(send("GET", "/v1/user/LinkAccount.json?facebookToken=sam-rivers.fb-2", token).body["success"], true);
  EXPECT_EQ(send("GET", "/v1/user/IsEmailAvailable.json?email=fan%40example.com").body["result"]["found_facebook"],
            true);
  EXPECT_EQ(unlink()["success"], true);
  EXPECT_EQ(unlink()["status_code"], 404) << "undone once";
}

TEST_F(ServiceSessionsTest, AFacebookTokenMadeForAKnownAccountGetsThatAccountsProfile) {
  // Asks the service's /me route with the token as a bearer header and returns the profile. It
  // uses strict readJSON, so a reply that is not JSON gives a null value.
  const auto profileFor = [this](const std::string& token) {
    ns::URLRequest request;
    request.url = service.baseUrl() + "/me";
    request.headers = {{"Authorization", "Bearer " + token}};
    const auto response = ns::URLLoader::send(request);
    EXPECT_EQ(response.statusCode, 200) << token;
    return ns::readJSON(response.body).value;
  };
  // The "without-names" token gets a birthday of month and day only and no first name, while
  // "new-years-eve-birthday" gets a full date.
  EXPECT_EQ(profileFor("without-names.EAAx").value("birthday", ""), "12/31");
  EXPECT_FALSE(profileFor("without-names.EAAx").contains("first_name"));
  EXPECT_EQ(profileFor("new-years-eve-birthday.EAAx").value("birthday", ""), "12/31/1990");
  // Anything else, a name without its dot or an unknown one, is the usual profile.
  for (const std::string token : {"EAAx", "without-names", "expired-token.EAAx", "..%2F..%2Fme.EAAx"}) {
    EXPECT_EQ(profileFor(token).value("birthday", ""), "04/17/1990") << token;
  }
}

// Playlists are listed in the order they were made, not by title (Zed comes before Alpha). Videos
// keep the order of the ISRCs given, and an append goes to the end.
TEST_F(ServiceSessionsTest, PlaylistsKeepTheirVideosAsTheCatalogueHasThemInTheOrderMade) {
  const std::string token = signIn("fan%40example.com", "correct-horse");
  const auto made = [&](const std::string& title, const std::string& isrcs) {
    const auto answer =
        send("PUT", "/v1/userplaylist.json?includePlaylist=true&title=" + title + "&isrcs=" + isrcs, token);
    EXPECT_EQ(answer.status, 200);
    return answer.body["result"].value("id", "");
  };
  const std::string zed = made("Zed", "USMVT0000002,USV111300021");
  made("Alpha", "USV111300001");

  std::vector<std::string> titles;
  const auto listed = send("GET", "/v1/userplaylists.json", token);
  for (const auto& playlist : listed.body["result"]) {
    titles.push_back(playlist.value("title", ""));
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Zed", "Alpha"}));

  // The append's reply is not checked; the fetch after it shows the third video in place.
  send("POST", "/v1/userplaylist/" + zed + ".json?append=true&isrcs=USMVT0000003", token);
  const auto videos = send("GET", "/v1/userplaylist/" + zed + ".json", token).body["result"]["videos"];
  ASSERT_EQ(videos.size(), 3u);
  EXPECT_EQ(videos[0]["title"], "Broken Hearts");
  EXPECT_EQ(videos[0]["main_artist_name"], "Bram Birch");
  EXPECT_EQ(videos[1]["title"], "Low Tide");
  EXPECT_EQ(videos[1]["artists_main"][0]["id"], 4720);
  EXPECT_EQ(videos[2]["title"], "Crimson Hearts");
}

TEST_F(ServiceSessionsTest, AFixtureSwapReadsMethodPathFileAndStatus) {
  struct Case {
    const char* text;
    std::optional<FixtureSwap> read;
  };
  // A missing method reads as GET and a missing status as 200. An unknown method, a status of 99
  // or a word, an empty file or path, and a path without a leading slash all parse to nothing.
  const std::vector<Case> cases = {
      {"/v2/authentication.json=v2/authentication/update-required.json",
       FixtureSwap{"GET", "/v2/authentication.json", "v2/authentication/update-required.json", 200}},
      {"POST /v1/user/login.json=v1/user/login/unverified.json 401",
       FixtureSwap{"POST", "/v1/user/login.json", "v1/user/login/unverified.json", 401}},
      {"FETCH /a=b.json", std::nullopt},
      {"/a=b.json 99", std::nullopt},
      {"/a=b.json soon", std::nullopt},
      {"/a=", std::nullopt},
      {"=b.json", std::nullopt},
      {"a=b.json", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = FixtureSwap::parse(c.text);
    ASSERT_EQ(read.has_value(), c.read.has_value());
    if (!read) continue;
    EXPECT_EQ(read->method, c.read->method);
    EXPECT_EQ(read->path, c.read->path);
    EXPECT_EQ(read->file, c.read->file);
    EXPECT_EQ(read->status, c.read->status);
  }
  // A swap that parses but names a fixture file the service does not have makes applyTo return
  // false.
  EXPECT_FALSE(FixtureSwap::parse("/a.json=v1/no/such.json")->applyTo(service));
}

TEST_F(ServiceSessionsTest, ASignInSwappedInAnswersInsteadOfTheAccounts) {
  // With the 401 fixture swapped in, the right password for a known account still gets 401 and the
  // fixture's error_code.
  ASSERT_TRUE(FixtureSwap::parse("POST /v1/user/login.json=v1/user/login/unverified.json 401")->applyTo(service));
  const auto refused = send("POST", "/v1/user/login.json", {}, "username=fan%40example.com&password=correct-horse");
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.body["error_code"], 1109);

  // A session the swapped reply hands out is known to the routes that check one.
  ASSERT_TRUE(FixtureSwap::parse("POST /v1/user/login.json=v1/user/login/another-user.json")->applyTo(service));
  const auto signedIn = send("POST", "/v1/user/login.json", {}, "username=x&password=y");
  EXPECT_EQ(signedIn.status, 200);
  EXPECT_EQ(send("GET", "/v1/userplaylists.json", signedIn.body.value("session_token", "")).status, 200);
}

// A creation names the device's own id of the playlist as its description; sent again (the first
// reply came after the application's time-out), it gets the playlist the first one made.
TEST_F(ServiceSessionsTest, ACreationSentTwiceMakesOnePlaylist) {
  const std::string fan = signIn("fan%40example.com", "correct-horse");
  // The description serves as the device's id of the playlist. Each call checks its own status and
  // success, and returns only the playlist.
  const auto create = [&](const std::string& token, const std::string& description, const std::string& isrcs) {
    const auto answer = send(
        "PUT", "/v1/userplaylist.json?includePlaylist=true&title=Road&description=" + description + "&isrcs=" + isrcs,
        token);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body["success"], true) << answer.body;
    return answer.body["result"];
  };
  const auto listed = [&](const std::string& token) {
    return send("GET", "/v1/userplaylists.json", token).body["result"].size();
  };
  // Counts are taken relative to the playlists this account already has.
  const std::size_t before = listed(fan);

  const ns::Value first = create(fan, "local-1", "USMVT0000001");
  const ns::Value again = create(fan, "local-1", "USMVT0000001");
  EXPECT_EQ(again.value("id", ""), first.value("id", ""));
  EXPECT_EQ(again["videos"], first["videos"]);
  EXPECT_EQ(again["description"], "local-1");
  EXPECT_EQ(listed(fan), before + 1);

  EXPECT_NE(create(fan, "local-2", "USMVT0000001").value("id", ""), first.value("id", "")) << "another playlist";
  // Two creations with empty descriptions must get different ids, so an empty description never
  // matches an earlier playlist.
  EXPECT_NE(create(fan, "", "USMVT0000001").value("id", ""), create(fan, "", "USMVT0000001").value("id", ""))
      << "no description names no playlist";
  // Four new playlists in all: local-1 once, local-2, and the two without a description.
  EXPECT_EQ(listed(fan), before + 4);

  // Another user's creation is theirs; a playlist removed is made again.
  const std::string other = "st-1002-41be";  // the other e-mail account
  // Another account using the same description gets a playlist of its own, and it is not counted
  // in fan's list.
  EXPECT_NE(create(other, "local-1", "USMVT0000001").value("id", ""), first.value("id", ""));
  send("DELETE", "/v1/userplaylist/" + first.value("id", "") + ".json", fan);
  // After the first playlist is deleted, local-1 makes a new one, so fan's count stays at before +
  // 4: one removed, one added.
  EXPECT_NE(create(fan, "local-1", "USMVT0000002").value("id", ""), first.value("id", ""));
  EXPECT_EQ(listed(fan), before + 4);
}

}  // namespace
