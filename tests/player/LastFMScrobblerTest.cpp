/*
 * Drives LastFMScrobbler against zarn-service and checks which Last.fm methods go out (session,
 * now playing, scrobble), how replies decide whether the run continues, and the timed analytics
 * event around each scrobble. The first fixture uses an in-process transport whose `settle`
 * delivers every reply. The second goes over real HTTP. Helpers set up a connected account, build
 * videos and parse request bodies the way the service does. Both the transport and the analytics
 * keep their whole history, so tests compare against counts taken before each case.
 */
#include "Classes/player/LastFMScrobbler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/session/ZMLastFMSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Keychain.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Calls are told apart only by the "method" form field, which carries these names.
constexpr const char* kSession = "auth.getMobileSession";
constexpr const char* kNowPlaying = "track.updateNowPlaying";
constexpr const char* kScrobble = "track.scrobble";

using Methods = std::vector<std::string>;
using Form = std::map<std::string, std::string>;

// A Last.fm account connected as the Last.fm settings leave it.
void connectAccount(const std::string& username, const std::string& password) {
  // The username and the enabled flag go to user defaults. The password goes to the keychain with
  // the bundle identifier as the service and the username as the account.
  ns::UserDefaults::standard().setObject(username, kLastFMUsernameKey);
  ns::UserDefaults::standard().setBool(true, kLastFMScrobblingEnabledKey);
  sys::Keychain::setGenericPassword(ns::Bundle::mainBundle().bundleIdentifier(), username, password);
}

// Only the flag changes; the stored username and password stay.
void setScrobbling(bool on) { ns::UserDefaults::standard().setBool(on, kLastFMScrobblingEnabledKey); }

std::shared_ptr<Video> scrobbledVideo(std::int64_t duration, const std::string& title = "Night Drive",
                                      const std::string& artist = "Ana Vel") {
  // The scrobbler reads title, artist and duration from these dictionary keys.
  return Video::initFromDictionary({{"title", title}, {"main_artist_name", artist}, {"duration_in_seconds", duration}});
}

// Body parsing reuses the service's Request::form, so tests see the fields exactly as the service
// does.
Form formOf(const std::string& body) {
  zarn::service::Request request;
  request.body = body;
  return request.form();
}

// The scrobble analytics as a line each: "begin", "end <Result>", or the failure event.
std::vector<std::string> scrobbleReports() {
  // Entries are read from the start of the session's history, so callers subtract a count taken
  // earlier. A scrobble event that is not an end reads "begin" if timed, else "untimed". An end
  // entry without "Result" reads "end ?".
  std::vector<std::string> reports;
  for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) {
    if (entry.name == kLastFmScrobbleFailedEvent) {
      reports.push_back(entry.name);
    } else if (entry.name == kLastFmScrobbleEvent) {
      reports.push_back(entry.kind == usage::SessionAnalytics::Entry::Kind::EndTimedEvent
                            ? "end " + entry.parameters.value("Result", std::string("?"))
                            : (entry.timed ? "begin" : "untimed"));
    }
  }
  return reports;
}

// Scrobblers answered by zarn-service in this process: every reply is in once `settle` returns.
class LastFMScrobblerTest : public zarn::test::ScreenTest {
protected:
  void SetUp() override { connectAccount("zarnfan", "correct-horse"); }

  // The Last.fm calls as they went onto the wire, since the last `forgetCalls`.
  std::vector<Form> calls() const {
    // Skipping the first callsForgotten_ requests keeps one case from seeing the calls of an
    // earlier case in the same test.
    const auto sent = transport->requestsTo("/2.0/");
    std::vector<Form> forms;
    for (std::size_t i = callsForgotten_; i < sent.size(); ++i) forms.push_back(formOf(sent[i].body));
    return forms;
  }
  // Call before each case; calls() then starts from the next request sent.
  void forgetCalls() { callsForgotten_ = transport->requestsTo("/2.0/").size(); }
  Methods methodsSent() const {
    Methods methods;
    for (const auto& form : calls()) methods.push_back(form.at("method"));
    return methods;
  }

  // Last.fm answering each method with a fixed reply instead of the service's own.
  void answerLastFm(std::map<std::string, ns::Value> byMethod) {
    // map::at throws for a method the case did not list, so each case lists replies only for the
    // methods it expects to be sent.
    service.replaceRoute("POST", "/2.0/", [byMethod](const zarn::service::Request& request) {
      return zarn::service::Reply::json(byMethod.at(request.form().at("method")));
    });
  }

  // Every case ends with the scrobbler holding neither a video nor a session key.
  static bool dropped(const LastFMScrobbler& scrobbler) { return !scrobbler.video() && scrobbler.sessionID().empty(); }

private:
  std::size_t callsForgotten_ = 0;
};

// A 30 s video opens no session; 31 s does. A scrobble needs the end time to reach half the
// duration, capped at 240 s. For 61 s the boundary falls at 30, so 30 scrobbles and 29.9 does not.
// 600 s scrobbles at 240 but not at 239. Turning scrobbling off or ending at NaN still sends
// session and now playing, but no scrobble.
TEST_F(LastFMScrobblerTest, ASessionNeedsThirtyOneSecondsAndTheScrobbleHalfTheVideoOrFourMinutes) {
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  const Methods announced{kSession, kNowPlaying};
  const Methods scrobbled{kSession, kNowPlaying, kScrobble};
  struct Case {
    const char* name;
    std::int64_t duration;
    double endTime;
    Methods sent;
    // Runs after the start's replies have settled and just before the end.
    std::function<void()> beforeEnd = [] {};
  };
  const Case cases[] = {
      {"30 s: no session", 30, 30, {}},
      {"31 s: a session, scrobbled from 15 s", 31, 15, scrobbled},
      {"61 s at 30 s", 61, 30, scrobbled},
      {"61 s at 29.9 s", 61, 29.9, announced},
      {"480 s at 240 s", 480, 240, scrobbled},
      {"600 s at 240 s", 600, 240, scrobbled},
      {"600 s at 239 s", 600, 239, announced},
      {"switched off before the end", 600, 600, announced, [] { setScrobbling(false); }},
      {"a position that is not a number", 600, notANumber, announced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "switched off" row leaves the flag off, and the NaN row after it needs it back on.
    setScrobbling(true);
    forgetCalls();
    const auto before = scrobbleReports().size();
    LastFMScrobbler scrobbler(scrobbledVideo(c.duration));

    scrobbler.startScrobbling();
    settle();
    c.beforeEnd();
    scrobbler.endScrobblingWithEndTime(c.endTime);
    settle();

    EXPECT_EQ(methodsSent(), c.sent);
    const bool scrobbles = c.sent == scrobbled;
    // Only a sent scrobble adds reports, exactly two: the begin and the end.
    EXPECT_EQ(scrobbleReports().size() - before, scrobbles ? 2u : 0u);
    if (scrobbles) EXPECT_EQ(scrobbleReports().back(), "end Success");
    EXPECT_TRUE(dropped(scrobbler));
  }
}

// A refused session stops before now playing. An error to now playing stops before the scrobble. A
// now playing reply with neither "nowplaying" nor "error" still goes on to scrobble. An error to
// the scrobble ends the event with "Error" and adds the failure event.
TEST_F(LastFMScrobblerTest, RepliesDecideWhetherTheSessionLastsUntilTheScrobble) {
  const ns::Value session{{"session", {{"name", "zarnfan"}, {"key", "k1"}}}};
  const ns::Value refused{{"error", 9}, {"message", "Invalid session key - Please re-authenticate"}};
  const ns::Value nowPlaying{{"nowplaying", ns::Value::object()}};
  const ns::Value scrobbles{{"scrobbles", ns::Value::object()}};
  const ns::Value neither{{"status", "ok"}};
  struct Case {
    const char* name;
    std::map<std::string, ns::Value> replies;
    Methods sent;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"a refused session", {{kSession, refused}}, {kSession}, {}},
      {"an error to now playing", {{kSession, session}, {kNowPlaying, refused}}, {kSession, kNowPlaying}, {}},
      {"now playing answered with neither member",
       {{kSession, session}, {kNowPlaying, neither}, {kScrobble, scrobbles}},
       {kSession, kNowPlaying, kScrobble},
       {"begin", "end Success"}},
      {"an error to the scrobble",
       {{kSession, session}, {kNowPlaying, nowPlaying}, {kScrobble, refused}},
       {kSession, kNowPlaying, kScrobble},
       {"begin", "end Error", std::string(kLastFmScrobbleFailedEvent)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answerLastFm(c.replies);
    forgetCalls();
    const auto before = scrobbleReports().size();
    // A 200 s video ended at 200 s passes the length and position rules, so only the replies
    // decide.
    LastFMScrobbler scrobbler(scrobbledVideo(200));

    scrobbler.startScrobbling();
    settle();
    scrobbler.endScrobblingWithEndTime(200);
    settle();

    EXPECT_EQ(methodsSent(), c.sent);
    const auto reports = scrobbleReports();
    EXPECT_EQ(std::vector<std::string>(reports.begin() + static_cast<std::ptrdiff_t>(before), reports.end()),
              c.reports);
    EXPECT_TRUE(dropped(scrobbler));
  }
}

TEST_F(LastFMScrobblerTest, AnEndBeforeTheSessionArrivesBeginsTheEventAndSendsNothingMore) {
  LastFMScrobbler scrobbler(scrobbledVideo(200));
  // Requests under /2.0/ are queued until release, so both start and end run before any Last.fm
  // reply arrives.
  transport->hold("POST", "/2.0/*");
  scrobbler.startScrobbling();
  scrobbler.endScrobblingWithEndTime(150);
  transport->release();
  settle();

  // Nothing is announced for a video that stopped, and there was no key to scrobble with.
  EXPECT_EQ(methodsSent(), Methods{kSession});
  EXPECT_EQ(scrobbleReports(), std::vector<std::string>{"begin"});
  // The session reply arrives after the end and leaves no key stored.
  EXPECT_TRUE(scrobbler.sessionID().empty());
}

// The first video's scrobble is held while the second starts. Both scrobbles must go out with
// their own titles, so the late reply for the first must not drop the second's video or session.
TEST_F(LastFMScrobblerTest, TheNextVideoKeepsItsSessionWhileThePreviousScrobbleIsAnswered) {
  LastFMScrobbler scrobbler(scrobbledVideo(200, "First"));
  scrobbler.startScrobbling();
  settle();
  transport->hold("POST", "/2.0/*");
  scrobbler.endScrobblingWithEndTime(200);
  // Continuous play: the player hands over the next video before the scrobble is answered.
  scrobbler.setVideo(scrobbledVideo(200, "Second"));
  scrobbler.startScrobbling();
  transport->release();
  settle();
  scrobbler.endScrobblingWithEndTime(200);
  settle();

  std::vector<std::string> scrobbledTracks;
  for (const auto& form : calls()) {
    // Scrobble fields are indexed by track, "track[0]" being the only track sent per call.
    if (form.at("method") == kScrobble) scrobbledTracks.push_back(form.at("track[0]"));
  }
  EXPECT_EQ(scrobbledTracks, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(scrobbleReports(), (std::vector<std::string>{"begin", "end Success", "begin", "end Success"}));
}

// The calls over real HTTP, checked by zarn-service as Last.fm checks them.
class LastFMScrobblerOverHttpTest : public zarn::test::EnvironmentTest {
protected:
  void SetUp() override { connectAccount("zarnfan", "correct-horse"); }
  // Starts a service on a real socket; it records the requests it receives.
  zarn::service::Service& service = zarn::test::LocalService::start();

  std::vector<Form> received() const {
    std::vector<Form> forms;
    for (const auto& request : service.requestsTo("/2.0/")) forms.push_back(request.form());
    return forms;
  }
};

TEST_F(LastFMScrobblerOverHttpTest, AFullRunIsAcceptedWithTheTitlesAndTheTimeAsSent) {
  struct Case {
    std::string title, artist;
    std::string track, artistSent;
  };
  const Case cases[] = {
      {"Rock & Roll", "AT&T", "Rock and Roll", "ATandT"},
      {"1+1=Zwei für Café", "Ana Vel", "1+1=Zwei für Café", "Ana Vel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    service.clearRequests();
    // Each case starts 100 s later on the test clock, so the two cases' timestamps differ.
    env.fastForwardBy(std::chrono::seconds(100));
    LastFMScrobbler scrobbler(scrobbledVideo(215, c.title, c.artist));

    scrobbler.startScrobbling();
    // Waits for the session and now playing calls before ending the run.
    env.runUntil([&] { return received().size() == 2; });
    scrobbler.endScrobblingWithEndTime(215);
    // The clock is read right after the end. The scrobble's "timestamp[0]" must equal this value
    // in whole Unix seconds.
    const auto sentAt =
        std::chrono::duration_cast<std::chrono::seconds>(ns::Clock::current().now().time_since_epoch()).count();
    // The scrobbler lets go of its video once the scrobble is answered, so this waits for the
    // third call's reply.
    env.runUntil([&] { return !scrobbler.video(); });

    const auto forms = received();
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[0].at("method"), kSession);
    EXPECT_EQ(forms[0].at("username"), "zarnfan");
    EXPECT_EQ(forms[1].at("method"), kNowPlaying);
    // '&' is sent as "and": "Rock & Roll" becomes "Rock and Roll" and "AT&T" becomes "ATandT".
    // '+', '=' and accented letters go through unchanged.
    EXPECT_EQ(forms[1].at("track"), c.track);
    EXPECT_EQ(forms[1].at("artist"), c.artistSent);
    EXPECT_EQ(forms[1].at("duration"), "215");
    EXPECT_EQ(forms[2].at("method"), kScrobble);
    EXPECT_EQ(forms[2].at("track[0]"), c.track);
    EXPECT_EQ(forms[2].at("artist[0]"), c.artistSent);
    EXPECT_EQ(forms[2].at("duration[0]"), "215");
    EXPECT_EQ(forms[2].at("timestamp[0]"), std::to_string(sentAt));
    // Now playing and the scrobble use the same session key.
    EXPECT_EQ(forms[2].at("sk"), forms[1].at("sk"));
    // Accepted: the service's reply to the scrobble ended the event with success.
    EXPECT_EQ(scrobbleReports().back(), "end Success");
  }
}

}  // namespace
