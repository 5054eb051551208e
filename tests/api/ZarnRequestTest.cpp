/*
 * Drives ZarnRequest against a local service started by the fixture. It checks how a relative path
 * and the base-URL setting form the address, which headers and body go out, and how the JSON
 * envelope of a reply becomes a result or an error. It also covers timeouts, cancellation and
 * requests that own themselves. Each test routes paths on the service, builds requests through
 * requestWithRelativeUrl or create, and hands them to run. run waits for an asynchronous request
 * to stop, then drains the environment so the blocks have run before any check. Outcome records
 * which block ran, what it received and on which thread.
 */
#include "Classes/api/ZarnRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "Classes/api/RequestContext.h"
#include "platform/foundation/Settings.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn_request_test {

namespace {

using namespace std::chrono_literals;
using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

// What the blocks of one request saw.
struct Outcome {
  // Per-block call counts; a finished run should leave exactly one of the two at one, which
  // calls() sums for the tests to assert.
  int successes = 0;
  int errors = 0;
  // Only the latest call's value is kept, which is the run's value when exactly one call happened.
  ns::Value result;
  std::optional<zarn::Error> error;
  // The thread of the latest call, compared with the test's own thread to show that both blocks
  // are delivered on the main thread in either mode.
  std::thread::id thread;

  int calls() const { return successes + errors; }
  // The blocks capture this, so the Outcome must outlive every call the request makes; the
  // self-owned tests therefore declare it outside the scope that holds the request.
  void attach(ZarnRequest& request) {
    request.setSucceededBlock([this](const ns::Value& value) {
      ++successes;
      result = value;
      thread = std::this_thread::get_id();
    });
    request.setErrorBlock([this](const zarn::Error& e) {
      ++errors;
      error = e;
      thread = std::this_thread::get_id();
    });
  }
};

class ZarnRequestTest : public zarn::test::EnvironmentTest {
protected:
  // The local service through which every route, injected fault and recorded request in these
  // tests passes.
  zarn::service::Service& service = zarn::test::LocalService::start();

  // Replies as text labelled application/json with the given status, so malformed bodies and error
  // statuses reach the request exactly as written; path and body are captured by copy because the
  // route outlives this call.
  void serve(std::string path, int status, std::string body) {
    service.route("GET", path, [=](const Request&) { return Reply::text(body, "application/json", status); });
  }
  // Runs `request` in its mode, waiting for an asynchronous run to end.
  void run(const std::shared_ptr<ZarnRequest>& request) {
    // The task is held until run returns; only an asynchronous request is waited on through
    // isRunning.
    const zarn::RequestTask task = request->start();
    if (!request->synchronous()) EXPECT_TRUE(env.runUntil([&] { return !request->isRunning(); }));
    // Drains queued work afterwards so that blocks posted back to the main thread have run before
    // the caller inspects an Outcome.
    env.runUntilIdle();
  }
};

TEST_F(ZarnRequestTest, LeadingSlashesAreDroppedAndTheHeadersGoInTheirOrder) {
  // A base with a /mobile prefix, so the expected address shows that the relative path is appended
  // after the prefix rather than replacing it.
  ns::Settings::setForTesting("apiBaseUrl", zarn::test::LocalService::baseUrl() + "/mobile");
  service.route("GET", "/mobile/v1/search/artistmatch.json", [](const Request&) {
    return Reply::json({{"success", true}, {"result", {1}}});
  });
  zarn::FixedRequestContext::install({.sessionToken = ns::Secret("token-1"), .userId = "u1"});
  // Paths with none, one and two leading slashes must all resolve to the same address, and each is
  // sent once, giving the three recorded requests checked below.
  for (const char* path :
       {"v1/search/artistmatch.json", "/v1/search/artistmatch.json", "//v1/search/artistmatch.json"}) {
    auto request = ZarnRequest::requestWithRelativeUrl(path);
    EXPECT_EQ(request->absoluteUrl()->absoluteString(),
              zarn::test::LocalService::baseUrl() + "/mobile/v1/search/artistmatch.json");
    // Synchronous, with the session token from the installed context, the media key header and one
    // extra header, so all four headers checked below are present.
    request->setSynchronous(true);
    request->setRequireSessionToken(true);
    request->setAddMediaApiKeyHeader(true);
    request->addRequestHeaderKey("X-Extra", "1");
    run(request);
    EXPECT_EQ(request->result(), ns::Value({1})) << path;
  }

  const auto received = service.requestsTo("/mobile/v1/search/artistmatch.json");
  ASSERT_EQ(received.size(), 3u);
  std::vector<std::string> names;
  // Keeps only Content-Type and the X- headers in received order; the expected list fixes that
  // order as content type, session token, private key, then the caller's extra header.
  for (const auto& [name, value] : received[0].headers) {
    if (name == "Content-Type" || name.rfind("X-", 0) == 0) names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "X-ZARN-Session-Token", "X-ZARN-Private-Key", "X-Extra"}));
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(received[0].header("X-ZARN-Session-Token"), "token-1");
}

TEST_F(ZarnRequestTest, TheSessionTokenFlagChoosesTheSecureBaseUnlessSecureWasSet) {
  // A plain http base, yet requiring the session token alone makes secure() report true.
  ns::Settings::setForTesting("apiBaseUrl", "http://plain.example/mobile");
  // The secure base is the same setting for now; staging moves both.
  auto request = ZarnRequest::requestWithRelativeUrl("/v1/x.json");
  request->setRequireSessionToken(true);
  EXPECT_TRUE(request->secure());
  EXPECT_FALSE(request->willActuallyAddSessionToken());  // nobody is signed in
  // An explicit setSecure overrides what the token flag chose, and secureWasSet records that it
  // was set by hand.
  request->setSecure(false);
  EXPECT_FALSE(request->secure());
  EXPECT_TRUE(request->secureWasSet());
}

// One row of the table: the status and body the service answers with, then either the value the
// success block must receive or the domain, code and failure reason the error block must receive.
struct EnvelopeCase {
  const char* name;
  int status;
  std::string body;
  std::optional<ns::Value> result;  // the success block ran with this
  std::string domain = "ZARN";      // otherwise the error block ran with these
  std::int64_t code = 0;
  std::optional<std::string> reason;
};

// Rows cover success as true or 1, a missing result member, a bare array passed through whole,
// success false, absent or null, a body that is not JSON, and error statuses with and without a
// failure reason.
const EnvelopeCase kEnvelopeCases[] = {
    {"ResultMember", 200, R"({"success": true, "result": {"id": 7}})", ns::Value{{"id", 7}}},
    {"NumericSuccess", 200, R"({"success": 1, "result": [2]})", ns::Value::array({2})},
    {"NoResultMember", 200, R"({"success": true})", ns::Value()},
    {"Array", 200, "[1, 2]", ns::Value{1, 2}},
    {"SuccessFalse", 200, R"({"success": false, "result": 1})", std::nullopt, "ZARN", 200, "Request Success"},
    {"SuccessAbsent", 200, R"({"result": 1})", std::nullopt, "ZARN", 200, "Request Success"},
    {"SuccessNull", 200, R"({"success": null})", std::nullopt, "ZARN", 200, "Request Success"},
    {"NotJSON", 200, "<html>oops</html>", std::nullopt, "NSCocoaErrorDomain", 3840, std::nullopt},
    {"NotFound", 404, R"({"message": "no"})", std::nullopt, "ZARN", 404, "Unauthorized"},
    {"ServerErrorPage", 500, "<html>down</html>", std::nullopt, "ZARN", 500, "Internal Error"},
    {"NoMessageForCode", 418, "{}", std::nullopt, "ZARN", 418, std::nullopt},
};

TEST_F(ZarnRequestTest, EnvelopeTableInBothModes) {
  const std::thread::id mainThread = std::this_thread::get_id();
  // Each case runs once in each mode on its own path, so requests recorded for one mode never
  // answer the other.
  for (const bool synchronous : {true, false}) {
    for (const auto& c : kEnvelopeCases) {
      SCOPED_TRACE(std::string(c.name) + (synchronous ? " sync" : " async"));
      const std::string path = std::string("/v1/") + c.name + (synchronous ? "-sync" : "-async") + ".json";
      serve(path, c.status, c.body);
      auto request = ZarnRequest::requestWithRelativeUrl(path);
      request->setSynchronous(synchronous);
      Outcome outcome;
      outcome.attach(*request);
      run(request);

      // Exactly one block must run, on the test's thread, and the raw body is kept as responseData
      // whether the run succeeded or failed.
      ASSERT_EQ(outcome.calls(), 1);
      EXPECT_EQ(outcome.thread, mainThread);
      EXPECT_EQ(request->responseData(), c.body);
      if (c.result) {
        // calls() is 1, so when successes is not 1 the error block ran and error is set for the
        // streamed code.
        ASSERT_EQ(outcome.successes, 1) << outcome.error->code();
        EXPECT_EQ(outcome.result, *c.result);
        EXPECT_EQ(request->result(), *c.result);
        EXPECT_FALSE(request->requestError());
        continue;
      }
      ASSERT_EQ(outcome.errors, 1) << outcome.result.dump();
      EXPECT_EQ(outcome.error->domain(), c.domain);
      EXPECT_EQ(outcome.error->code(), c.code);
      EXPECT_EQ(outcome.error->localizedFailureReason(), c.reason);
      // The error kept on the request is the same one the block received.
      EXPECT_EQ(request->requestError(), outcome.error);
    }
  }
  // No request stays registered as running once every case has ended in either mode.
  EXPECT_TRUE(ZarnRequest::runningRequests().empty());
}

TEST_F(ZarnRequestTest, TheWholeReplyOnRequestAndTheResultOfArunNeverOutlivesIt) {
  // A whole envelope without a result, a result, a success with no result and a failure, for
  // checking what result() and requestError() keep between runs.
  serve("/v1/full.json", 200, R"({"success": true, "total": 3})");
  serve("/v1/first.json", 200, R"({"success": true, "result": {"id": 1}})");
  serve("/v1/bare.json", 200, R"({"success": true})");
  serve("/v1/broken.json", 200, R"({"success": false})");
  for (const bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous ? "sync" : "async");
    auto full = ZarnRequest::requestWithRelativeUrl("/v1/full.json");
    full->setSynchronous(synchronous);
    // Asks for the whole reply instead of only its result member.
    full->setReturnFullResultInSucceededBlock(true);
    run(full);
    // Asynchronous runs take the whole reply only when it has a "result" member.
    const ns::Value whole = {{"success", true}, {"total", 3}};
    EXPECT_EQ(full->result(), synchronous ? whole : ns::Value());

    // One request reused across four runs by changing only its relative URL; each run replaces the
    // previous result and error, so a bare success yields a null result and a later success clears
    // the earlier failure.
    auto request = ZarnRequest::create();
    request->setSynchronous(synchronous);
    request->setRelativeUrl("/v1/first.json");
    run(request);
    ASSERT_EQ(request->result(), ns::Value({{"id", 1}}));
    request->setRelativeUrl("/v1/bare.json");
    run(request);
    EXPECT_EQ(request->result(), ns::Value());
    EXPECT_FALSE(request->requestError());
    request->setRelativeUrl("/v1/broken.json");
    run(request);
    ASSERT_TRUE(request->requestError());
    request->setRelativeUrl("/v1/first.json");
    run(request);
    EXPECT_FALSE(request->requestError()) << "a successful run keeps the error of the last one";
  }
}

TEST_F(ZarnRequestTest, BodiesByTypeAndEncoding) {
  service.route("POST", "/v1/body.json", [](const Request&) { return Reply::json({{"success", true}}); });
  service.route("PUT", "/v1/body.json", [](const Request&) { return Reply::json({{"success", true}}); });
  // encoding goes straight to setPostDataEncoding; in these rows 1 gives a form body and 0 or 7 a
  // JSON body, and an empty verb leaves the method as POST.
  struct Case {
    ns::Value body;
    std::int32_t encoding;
    std::string verb;
    std::string sent;
    std::string contentType;
  };
  // Rows: a string sent as a JSON string, an object with PUT, an array with encoding 7, an object
  // form-encoded with & and = percent-escaped, and an array under form encoding, sent empty with
  // the JSON content type.
  const Case cases[] = {
      {"say \"hi\"", 0, "", R"("say \"hi\"")", "application/json; charset=utf-8"},
      {ns::Value{{"a", 1}}, 0, "PUT", R"({"a":1})", "application/json; charset=utf-8"},
      {ns::Value{1, "x"}, 7, "", R"([1,"x"])", "application/json; charset=utf-8"},
      {ns::Value{{"p", "iPad"}, {"v", "a&b=c"}}, 1, "", "p=iPad&v=a%26b%3Dc",
       "application/x-www-form-urlencoded; charset=utf-8"},
      {ns::Value{"not", "fields"}, 1, "", "", "application/json; charset=utf-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    // Cleared for each row, so requestsTo returns just this row's request.
    service.clearRequests();
    auto request = ZarnRequest::create();
    request->setRelativeUrl("/v1/body.json");
    request->setSynchronous(true);
    request->setPostData(c.body);
    request->setPostDataEncoding(c.encoding);
    request->setHttpVerb(c.verb);
    run(request);
    const auto received = service.requestsTo("/v1/body.json");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, c.verb.empty() ? "POST" : c.verb);
    EXPECT_EQ(received[0].body, c.sent);
    EXPECT_EQ(received[0].header("Content-Type"), c.contentType);
    EXPECT_FALSE(request->requestError());
  }

  service.clearRequests();
  auto wrong = ZarnRequest::requestWithRelativeUrl("/v1/body.json");
  // A plain number is not an accepted body: both startSync and start throw WrongDataType, and
  // nothing is sent, registered or left running.
  wrong->setPostData(ns::Value(42));
  EXPECT_THROW(wrong->startSync(), ZarnRequest::WrongDataType);
  EXPECT_THROW({ const zarn::RequestTask task = wrong->start(); }, ZarnRequest::WrongDataType);
  EXPECT_FALSE(wrong->isRunning());
  EXPECT_TRUE(ZarnRequest::runningRequests().empty());
  env.runUntilIdle();
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ZarnRequestTest, OutsideEndpointsSkipTheEnvelope) {
  serve("/feed.xml", 200, "<rss/>");
  for (const bool synchronous : {true, false}) {
    auto request = ZarnRequest::create();
    // A full URL replaces the relative one, so the base-URL setting plays no part.
    request->setUrl(ns::URL::parse(zarn::test::LocalService::baseUrl() + "/feed.xml"));
    // The body is taken as it comes: the success block runs and responseData holds the raw XML,
    // with no envelope check.
    request->setIsNonZarnApi(true);
    request->setSynchronous(synchronous);
    Outcome outcome;
    outcome.attach(*request);
    if (!synchronous) request->setErrorBlock({});  // an undecodable body would go to an error block
    run(request);
    EXPECT_EQ(outcome.successes, 1) << synchronous;
    EXPECT_EQ(request->responseData(), "<rss/>");
  }
}

TEST_F(ZarnRequestTest, TimeOutsAreRetriedTwiceThenFailWithCodeZero) {
  serve("/v1/slow.json", 200, R"({"success": true})");
  service.route("POST", "/v1/slow.json", [](const Request&) { return Reply::json({{"success", true}}); });
  // Each attempt is held 1.5 s against the 0.2 s timeout set below, so every attempt, GET or POST,
  // times out.
  service.inject("GET", "/v1/slow.json", Fault::delayed(1500ms));
  service.inject("POST", "/v1/slow.json", Fault::delayed(1500ms));
  for (const bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous ? "sync" : "async");
    service.clearRequests();
    auto request = ZarnRequest::requestWithRelativeUrl("/v1/slow.json");
    request->setSynchronous(synchronous);
    request->setTimeoutInterval(0.2);
    if (!synchronous) request->setPostData(ns::Value{{"a", 1}});  // retried all the same
    Outcome outcome;
    outcome.attach(*request);
    run(request);
    ASSERT_EQ(outcome.errors, 1);
    // The final failure carries code 0 and no failure reason.
    EXPECT_EQ(outcome.error->code(), 0);
    EXPECT_EQ(outcome.error->localizedFailureReason(), std::nullopt);
    // Code 0 alone says nothing: the person is told why, in the platform's words.
    EXPECT_EQ(outcome.error->localizedDescription(), "The request timed out.");
    // Waits until three attempts are recorded, then requires exactly three: the first try plus two
    // retries, no more.
    EXPECT_TRUE(env.runUntil([&] { return service.requestsTo("/v1/slow.json").size() >= 3; }));
    EXPECT_EQ(service.requestsTo("/v1/slow.json").size(), 3u);
  }
}

TEST_F(ZarnRequestTest, AUrlThatDoesNotParseIsNotSent) {
  ns::Settings::setForTesting("apiBaseUrl", zarn::test::LocalService::baseUrl());
  // The space keeps the address from parsing, so absoluteUrl is empty; the run still ends in the
  // error block with code 0, and nothing reaches the service.
  auto request = ZarnRequest::requestWithRelativeUrl("/v1/a b.json");
  EXPECT_FALSE(request->absoluteUrl());
  Outcome outcome;
  outcome.attach(*request);
  run(request);
  ASSERT_EQ(outcome.errors, 1);
  EXPECT_EQ(outcome.error->code(), 0);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ZarnRequestTest, CancellingARunningSelfOwnedRequestFailsOnceAndReleasesIt) {
  serve("/v1/slow.json", 200, R"({"success": true})");
  // A 2 s delay keeps the request in flight long enough to be cancelled after the service has
  // recorded it.
  service.inject("GET", "/v1/slow.json", Fault::delayed(2s));
  Outcome outcome;
  std::weak_ptr<ZarnRequest> weak;
  {
    auto request = ZarnRequest::requestWithRelativeUrl("/v1/slow.json");
    outcome.attach(*request);
    // Detaching leaves the request owning itself while it runs, so it survives the end of this
    // scope.
    request->start().detach();
    weak = request;
    EXPECT_TRUE(request->isRunning());
    EXPECT_EQ(ZarnRequest::runningRequests(), std::vector{request});
    // Cancels only once the service has seen the request, so the cancellation hits a request in
    // flight.
    EXPECT_TRUE(env.runUntil([&] { return !service.requestsTo("/v1/slow.json").empty(); }));
    request->cancel();
    // Cancelling removes the request from runningRequests at once, before its error block has run.
    EXPECT_TRUE(ZarnRequest::runningRequests().empty());
  }
  EXPECT_TRUE(env.runUntil([&] { return outcome.calls() > 0; }));
  env.runUntilIdle();
  // Checked after draining, so a late success or a second error would show up here.
  ASSERT_EQ(outcome.errors, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.error->code(), 0);
  EXPECT_EQ(outcome.error->localizedFailureReason(), std::nullopt);
  EXPECT_EQ(outcome.error->localizedDescription(), std::nullopt) << "a cancellation has nobody to tell";
  EXPECT_TRUE(weak.expired()) << "the request still holds itself";
}

TEST_F(ZarnRequestTest, ASelfOwnedRequestLivesThroughItsRunAndThenLetsGo) {
  serve("/v1/x.json", 200, R"({"success": true, "result": 5})");
  Outcome outcome;
  std::weak_ptr<ZarnRequest> weak;
  {
    auto request = ZarnRequest::requestWithRelativeUrl("/v1/x.json");
    outcome.attach(*request);
    // The local shared_ptr goes away before the run ends; the detached request keeps itself alive,
    // delivers its result of 5, then releases itself and leaves runningRequests.
    request->start().detach();
    weak = request;
  }
  EXPECT_TRUE(env.runUntil([&] { return outcome.calls() > 0; }));
  env.runUntilIdle();
  EXPECT_EQ(outcome.result, 5);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(ZarnRequest::runningRequests().empty());
}

}  // namespace

}  // namespace zarn_request_test
