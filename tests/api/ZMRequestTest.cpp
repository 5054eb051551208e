/*
 * Drives ZMRequest against the local service and checks what reaches its blocks and the wire. A
 * test starts a request in one of three ways: asynchronously through runAsync, with blocks posted
 * to main; synchronously on the calling thread; or beside another transfer in flight. Outcome
 * records each block call and its thread, and expectOutcome compares that record with an Expected
 * built by completes or fails. The parameterised reply cases run every server reply all three
 * ways, because the async and sync paths report the same failure with different codes and texts.
 * Other tests cover refused input, header order and choice, host selection, the collector's
 * release timing, cancellation and log masking.
 */
#include "Classes/api/ZMRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "Classes/api/RequestContext.h"
#include "Classes/api/ZMRequestManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLLoader.h"
#include "platform/ui/Device.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

// What the blocks of one request saw.
struct Outcome {
  // Counts both blocks so that a test can check exactly one ran; result and error keep what the
  // last call got, and thread records where it ran.
  int completions = 0;
  int errors = 0;
  ns::Value result;
  std::optional<zarn::Error> error;
  std::thread::id thread;

  int calls() const { return completions + errors; }
  // Both blocks capture this, so the Outcome must stay alive until its request has ended; each
  // test keeps it on the stack and runs the main queue to idle before it goes.
  ZMRequest::CompletionBlock completion() {
    return [this](const ns::Value& value) {
      ++completions;
      result = value;
      thread = std::this_thread::get_id();
    };
  }
  ZMRequest::ErrorHandler errorHandler() {
    return [this](const zarn::Error& e) {
      ++errors;
      error = e;
      thread = std::this_thread::get_id();
    };
  }
};

class ZMRequestTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
  // The fixture is built on the test's main thread, which the async blocks are expected to run on.
  const std::thread::id mainThread = std::this_thread::get_id();

  // Starts `request` asynchronously and waits until a block has run.
  void runAsync(const std::shared_ptr<ZMRequest>& request, Outcome& outcome) {
    // The handle is detached because a dropped handle would cancel the request. The check after it
    // holds even for a URL that cannot be made, whose error block is posted rather than run inside
    // the start.
    request->startAsyncWithCompletion(outcome.completion(), outcome.errorHandler()).detach();
    EXPECT_EQ(outcome.calls(), 0) << "a block ran before the start returned";
    EXPECT_TRUE(env.runUntil([&] { return outcome.calls() > 0; }));
    // Running to idle after the first call lets any second, unwanted call happen before the test
    // counts.
    env.runUntilIdle();
  }

  // The headers of the one request received at `path`, limited to those the client chooses.
  std::vector<std::pair<std::string, std::string>> clientHeaders(const std::string& path) {
    const auto received = service.requestsTo(path);
    EXPECT_EQ(received.size(), 1u);
    // Only headers the client sets are kept: Content-Type, languageCulture and any name starting
    // with X-, which rfind at position 0 tests. An empty list is returned when no request arrived,
    // so received[0] is never read out of range.
    std::vector<std::pair<std::string, std::string>> chosen;
    if (received.empty()) return chosen;
    for (auto& [name, value] : received[0].headers) {
      if (name == "Content-Type" || name == "languageCulture" || name.rfind("X-", 0) == 0)
        chosen.emplace_back(name, value);
    }
    return chosen;
  }
};

struct Expected {
  std::optional<ns::Value> result;  // the completion block ran with this
  std::int64_t code = 0;            // otherwise the error handler ran with these
  std::optional<std::string> description;
  std::string failureReason;
};

// completes leaves the error fields empty and fails leaves result empty, which is what
// expectOutcome branches on.
Expected completes(ns::Value result) { return Expected{std::move(result), 0, std::nullopt, ""}; }
Expected fails(std::int64_t code, std::optional<std::string> description, std::string failureReason) {
  return Expected{std::nullopt, code, std::move(description), std::move(failureReason)};
}

void expectOutcome(const Outcome& outcome, const Expected& expected) {
  // The ASSERT stops the test if no block ran or both ran. When a completion was expected but the
  // error ran, errors is 1, so error is set and can be printed.
  ASSERT_EQ(outcome.calls(), 1);
  if (expected.result) {
    ASSERT_EQ(outcome.completions, 1) << "error " << outcome.error->code() << " "
                                      << outcome.error->localizedDescription().value_or("(none)");
    EXPECT_EQ(outcome.result, *expected.result);
    return;
  }
  ASSERT_EQ(outcome.errors, 1) << "completed with " << outcome.result.dump();
  EXPECT_EQ(outcome.error->domain(), "ZARN");
  EXPECT_EQ(outcome.error->code(), expected.code);
  EXPECT_EQ(outcome.error->localizedDescription(), expected.description);
  EXPECT_EQ(outcome.error->localizedFailureReason(), expected.failureReason);
}

struct ReplyCase {
  const char* name;
  std::function<void(zarn::service::Service&)> serve;  // sets up the reply of GET /v1/case.json
  // These flags go to setIgnoreStatusCodeReturnSuccessBlock and setReturnFullResultInSuccessBlock;
  // async and sync hold separate expectations because the two paths report the same reply
  // differently.
  bool ignoreStatus = false;
  bool fullResult = false;
  Expected async;
  Expected sync;
};

std::function<void(zarn::service::Service&)> replying(int status, std::string body,
                                                      std::string type = "application/json") {
  return [=](zarn::service::Service& s) {
    // Installs the GET /v1/case.json route with one fixed reply of this status, body and content
    // type.
    s.route("GET", "/v1/case.json", [=](const Request&) { return Reply::text(body, type, status); });
  };
}

std::function<void(zarn::service::Service&)> dropping() {
  return [](zarn::service::Service& s) {
    // A 200 route is installed first so the path exists; the dropped fault then ends the
    // connection without a reply.
    replying(200, "{}")(s);
    s.inject("GET", "/v1/case.json", Fault::dropped());
  };
}

// kReply wraps kResult in result, so a case without fullResult expects kResult and one with it
// expects the whole kReply.
const ns::Value kReply = {{"success", true}, {"result", {{"id", 7}}}};
const ns::Value kResult = {{"id", 7}};
const ns::Value kArray = {1, 2};

// The async and sync columns differ. An array where a result is wanted fails async with the status
// 200 and sync with -2. A bare JSON string with fullResult fails async but completes sync. A 404
// message becomes the async description, while sync says Failed for every error status. With the
// status ignored, a 401 completes async but still fails sync. A body that does not parse fails
// both ways, and LenientJSON's trailing comma and comment are accepted.
const ReplyCase kReplyCases[] = {
    {"ResultMember", replying(200, kReply.dump()), false, false, completes(kResult), completes(kResult)},
    {"WholeReply", replying(200, kReply.dump()), false, true, completes(kReply), completes(kReply)},
    {"NoResultMember", replying(200, R"({"success": true})"), false, false, completes(ns::Value()),
     completes(ns::Value())},
    {"LenientJSON", replying(200, "{\"result\": {\"id\": 7,}} // trailing comma"), false, false, completes(kResult),
     completes(kResult)},
    {"ArrayWholeReply", replying(200, "[1, 2]"), false, true, completes(kArray), completes(kArray)},
    {"ArrayResultWanted", replying(200, "[1, 2]"), false, false,
     fails(200, "The JSON object is not an NSDictionary.", "Request Success"),
     fails(-2, "Result object is nil.", "Unkown Reason")},
    {"BareTextWholeReply", replying(200, "\"just text\""), false, true,
     fails(200, "The JSON object is not an NSDictionary.", "Request Success"), completes(ns::Value("just text"))},
    {"EmptyBody", replying(200, ""), false, false,
     fails(200, "Failed to create object from JSON data.", "Request Success"),
     fails(-2, "Failed to deserialize JSON object!", "Unkown Reason")},
    {"BodyNotJSON", replying(200, "<html>maintenance</html>", "text/html"), false, false,
     fails(200, "Failed to create object from JSON data.", "Request Success"),
     fails(-2, "Failed to deserialize JSON object!", "Unkown Reason")},
    {"NotFoundWithMessage", replying(404, R"({"success": false, "message": "No such video"})"), false, false,
     fails(404, "No such video", "Unauthorized"), fails(404, "Failed", "Unauthorized")},
    {"UnauthorizedWithoutMessage", replying(401, R"({"success": false})"), false, false,
     fails(401, std::nullopt, "Unauthorized"), fails(401, "Failed", "Unauthorized")},
    {"ServerErrorWithHTMLBody", replying(500, "<html><body>Internal Error</body></html>", "text/html"), false, false,
     fails(500, "Request failed.", "Internal Error"), fails(500, "Failed", "Internal Error")},
    {"UnavailableWithEmptyBody", replying(503, ""), false, false, fails(503, "Request failed.", "Service Unavailable"),
     fails(503, "Failed", "Service Unavailable")},
    {"StatusIgnored", replying(401, kReply.dump()), true, false, completes(kResult),
     fails(401, "Failed", "Unauthorized")},
    {"StatusIgnoredWholeReply", replying(401, kReply.dump()), true, true, completes(kReply),
     fails(401, "Failed", "Unauthorized")},
    {"ConnectionDropped", dropping(), false, false, fails(0, "Request failed.", "Unkown Reason"),
     fails(0, "Failed", "Unkown Reason")},
    // No reply at all is the connection's failure, as without the flag, never a parse error.
    {"ConnectionDroppedStatusIgnored", dropping(), true, false, fails(0, "Request failed.", "Unkown Reason"),
     fails(0, "Failed", "Unkown Reason")},
};

class ZMRequestReplyTest : public ZMRequestTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ZMRequestReplyTest, RunsExactlyOneBlockWithTheValueOrTheError) {
  const ReplyCase& c = GetParam();
  // The case installs its route before any of the three requests, so all of them see the same
  // reply.
  c.serve(service);
  // Each of the three ways gets a fresh request carrying the case's two flags.
  auto make = [&] {
    auto request = ZMRequest::requestWithRelativeURL("/v1/case.json");
    request->setIgnoreStatusCodeReturnSuccessBlock(c.ignoreStatus);
    request->setReturnFullResultInSuccessBlock(c.fullResult);
    return request;
  };

  auto asyncRequest = make();
  Outcome async;
  runAsync(asyncRequest, async);
  {
    SCOPED_TRACE("asynchronous");
    expectOutcome(async, c.async);
    EXPECT_EQ(async.thread, mainThread);
    EXPECT_TRUE(asyncRequest->done());
  }

  auto syncRequest = make();
  Outcome sync;
  // A sync start from the main thread runs its block before it returns, on the main thread, so no
  // queue has to run before the check.
  syncRequest->startSyncWithCompletion(sync.completion(), sync.errorHandler());
  {
    SCOPED_TRACE("synchronous");
    expectOutcome(sync, c.sync);
    EXPECT_EQ(sync.thread, mainThread);
    EXPECT_TRUE(syncRequest->done());
  }

  // Started while another request is in flight, it is carried and read off the main thread: the
  // same block runs, on the main thread, with the same value or error.
  service.inject("GET", "/v1/slow.json", Fault::delayed(10s));
  // A transfer sent straight through the loader to the slow path, held for 10 s, keeps another
  // request in flight; the wait below makes sure the service already holds it before the case's
  // request starts.
  ns::URLTaskHandle other =
      ns::URLLoader::sendAsync(ns::URLRequest{.url = service.baseUrl() + "/v1/slow.json"}, [](ns::URLResponse) {});
  ASSERT_TRUE(env.runUntil([&] { return !service.requestsTo("/v1/slow.json").empty(); }));
  auto alongsideRequest = make();
  Outcome alongside;
  alongsideRequest->startAsyncWithCompletion(alongside.completion(), alongside.errorHandler()).detach();
  EXPECT_TRUE(env.runUntil([&] { return alongside.calls() > 0; }));
  // Cancelling the other transfer once the case's block has run keeps its 10 s delay from holding
  // up the idle run below.
  other.cancel();
  {
    SCOPED_TRACE("asynchronous, beside another in flight");
    expectOutcome(alongside, c.async);
    EXPECT_EQ(alongside.thread, mainThread);
  }

  env.runUntilIdle();
  EXPECT_EQ(async.calls() + sync.calls() + alongside.calls(), 3) << "a block ran more than once";
  // One request per way: asynchronous, synchronous and beside the other transfer; a request sent
  // twice would show here.
  EXPECT_EQ(service.requestsTo("/v1/case.json").size(), 3u);
}

// Each instance is named after its case, so case names must stay valid test identifiers made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Replies, ZMRequestReplyTest, ::testing::ValuesIn(kReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZMRequestTest, FactoriesAndHeadersRefuseEmptyInput) {
  // An empty relative URL, an absent absolute URL and an absolute URL without a scheme all give
  // nullptr and the log line below, and none of them is registered with the manager.
  EXPECT_EQ(ZMRequest::requestWithRelativeURL(""), nullptr);
  EXPECT_EQ(ZMRequest::requestWithAbsoluteURL(std::nullopt), nullptr);
  EXPECT_EQ(ZMRequest::requestWithAbsoluteURL(ns::URL::parse("v1/genre/list.json")), nullptr);
  EXPECT_TRUE(env.logs().contains("***ZMRequest: Failed to initialize. URL is nil or empty."));
  EXPECT_TRUE(ZMRequestManager::sharedInstance().liveRequests().empty());

  const std::string listUrl = service.baseUrl() + "/v1/genre/list.json";
  // A leading slash is optional when the relative URL is joined to the base, and a doubled one is
  // cut to one; an absolute URL is used as given, query included.
  EXPECT_EQ(ZMRequest::requestWithRelativeURL("/v1/genre/list.json")->generateFullURL()->absoluteString(), listUrl);
  EXPECT_EQ(ZMRequest::requestWithRelativeURL("v1/genre/list.json")->generateFullURL()->absoluteString(), listUrl);
  EXPECT_EQ(ZMRequest::requestWithRelativeURL("//v1/genre/list.json")->relativeURLString(), "/v1/genre/list.json");
  auto absolute = ZMRequest::requestWithAbsoluteURL(ns::URL::parse("https://graph.example/me?fields=id"));
  ASSERT_NE(absolute, nullptr);
  EXPECT_EQ(absolute->generateFullURL()->absoluteString(), "https://graph.example/me?fields=id");

  auto request = ZMRequest::requestWithRelativeURL("/v1/genre/list.json");
  // addHeaderValue takes the value first and the key second; an empty value or an empty key is
  // refused with its own log line and leaves both header lists empty.
  request->addHeaderValue("", "X-Empty-Value");
  request->addHeaderValue("value", "");
  EXPECT_TRUE(request->headerKeys().empty());
  EXPECT_TRUE(request->headerValues().empty());
  EXPECT_TRUE(env.logs().contains("***ZMRequest: Failed to add request header. Value is nil or empty."));
  EXPECT_TRUE(env.logs().contains("***ZMRequest: Failed to add request header. Key is nil or empty."));
}

TEST_F(ZMRequestTest, AUrlThatCannotBeMadeFailsWithoutTouchingTheNetwork) {
  // The space in the query means no URL can be built, so nothing is sent. Async reports 400 Bad
  // Request from a block posted to main, while sync reports code 0 with Failed.
  auto spaced = [] { return ZMRequest::requestWithRelativeURL("/v1/search/videos.json?q=two words"); };
  Outcome async;
  runAsync(spaced(), async);
  expectOutcome(async, fails(400, "The URL is nil in invalid.", "Bad Request"));
  EXPECT_EQ(async.thread, mainThread);
  EXPECT_TRUE(env.logs().contains("***ZMRequest: Failed to start. URL is invalid."));

  Outcome sync;
  spaced()->startSyncWithCompletion(sync.completion(), sync.errorHandler());
  expectOutcome(sync, fails(0, "Failed", "Unkown Reason"));

  // An empty base URL leaves the path on its own with no scheme; this too is caught at the start,
  // again with 400 async and 0 sync.
  ns::Settings::setForTesting("apiBaseUrl", "");  // composes "/v1/genre/list.json": no scheme
  auto schemeless = [] { return ZMRequest::requestWithRelativeURL("/v1/genre/list.json"); };
  Outcome noScheme;
  runAsync(schemeless(), noScheme);
  expectOutcome(noScheme, fails(400, "The URL scheme is nil.", "Bad Request"));
  EXPECT_TRUE(env.logs().contains("***ZMRequest: Failed to start. URL scheme is nil."));

  Outcome syncNoScheme;
  schemeless()->startSyncWithCompletion(syncNoScheme.completion(), syncNoScheme.errorHandler());
  expectOutcome(syncNoScheme, fails(0, "Failed", "Unkown Reason"));

  // None of the four starts reached the service.
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ZMRequestTest, AStartWithoutBothBlocksIsRefusedAndSendsNothing) {
  struct Case {
    bool sync;
    bool withCompletion;
    const char* log;
  };
  const Case cases[] = {
      {false, false, "***ZMRequest: Failed to start async. A completion handler is required."},
      {false, true, "***ZMRequest: Failed to start async. An error handler is required."},
      {true, false, "***ZMRequest: Failed to start sync. A completion handler is required."},
      {true, true, "***ZMRequest: Failed to start sync. An error handler is required."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    auto request = ZMRequest::requestWithRelativeURL("/v1/genre/list.json");
    Outcome outcome;
    ZMRequest::CompletionBlock completion = c.withCompletion ? outcome.completion() : nullptr;
    // Each case passes exactly one block: the error handler when there is no completion, otherwise
    // the completion.
    ZMRequest::ErrorHandler errorHandler = c.withCompletion ? nullptr : outcome.errorHandler();
    if (c.sync) {
      request->startSyncWithCompletion(completion, errorHandler);
    } else {
      request->startAsyncWithCompletion(completion, errorHandler).detach();
    }
    env.runUntilIdle();
    EXPECT_EQ(outcome.calls(), 0);
    // A refused start still leaves the request done, and neither block runs even after the queue
    // goes idle.
    EXPECT_TRUE(request->done());
    EXPECT_TRUE(env.logs().contains(c.log));
  }
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ZMRequestTest, SendsTheServiceHeadersInOrder) {
  // With de_AT, the two paths format the locale differently: async sends de-AT and sync sends
  // de_AT, which is why the expected headers take the locale as an argument.
  ns::Locale::setCurrentForTesting("de_AT");
  ns::Settings::setForTesting("apiPrivateKeyHighDensityOrTablet", "key-A");
  zarn::FixedRequestContext::install({.sessionToken = ns::Secret("token-123")});
  service.route("POST", "/v1/userplaylist.json", [](const Request&) { return Reply::json({{"result", true}}); });
  auto make = [] {
    auto request = ZMRequest::requestWithRelativeURL("/v1/userplaylist.json");
    request->setHttpVerb("POST");
    request->setPostData(R"({"title": "Road trip"})");
    request->addHeaderValue("first", "X-First");
    request->addHeaderValue("second", "X-Second");
    request->setAddMediaAPIKeyHeader(true);
    request->setAddSessionToken(true);
    return request;
  };
  // The order is fixed: Content-Type, languageCulture, the custom headers in the order added, then
  // the private key, with the session token last.
  auto expected = [](const char* locale) {
    return std::vector<std::pair<std::string, std::string>>{
        {"Content-Type", "application/json; charset=utf-8"},
        {"languageCulture", locale},
        {"X-First", "first"},
        {"X-Second", "second"},
        {"X-ZARN-Private-Key", "key-A"},
        {"X-ZARN-Session-Token", "token-123"},
    };
  };

  Outcome async;
  runAsync(make(), async);
  EXPECT_EQ(async.completions, 1);
  EXPECT_EQ(clientHeaders("/v1/userplaylist.json"), expected("de-AT"));
  EXPECT_EQ(service.requests().at(0).method, "POST");
  EXPECT_EQ(service.requests().at(0).body, R"({"title": "Road trip"})");
  service.clearRequests();

  Outcome sync;
  make()->startSyncWithCompletion(sync.completion(), sync.errorHandler());
  EXPECT_EQ(sync.completions, 1);
  EXPECT_EQ(clientHeaders("/v1/userplaylist.json"), expected("de_AT"));

  // The logs note only whether a token was set and never show the token or the private key.
  EXPECT_TRUE(env.logs().contains("session token: (set)"));
  EXPECT_FALSE(env.logs().contains("token-123"));
  EXPECT_FALSE(env.logs().contains("key-A"));
}

TEST_F(ZMRequestTest, SendsOnlyTheHeadersAskedForAndAvailable) {
  auto request = ZMRequest::requestWithRelativeURL("/v1/genre/list.json");
  request->setContentType("text/plain");
  request->setDisableLocaleInHeader(true);
  request->setAddSessionToken(true);                               // but the user has no token
  // The lower-case content-type matches the Content-Type header, so its value replaces the one
  // from setContentType in the same place instead of adding a second header.
  request->addHeaderValue("application/x-thing", "content-type");  // replaces the value in its place
  Outcome outcome;
  runAsync(request, outcome);

  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(clientHeaders("/v1/genre/list.json"),
            (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/x-thing"}}));
  // The session token was asked for, but the context has none, so the header is left out and the
  // log says unset.
  EXPECT_TRUE(env.logs().contains("session token: (unset)"));
}

TEST_F(ZMRequestTest, PicksThePrivateKeyByDevice) {
  ns::Settings::setForTesting("apiPrivateKeyHighDensityOrTablet", "key-A");
  ns::Settings::setForTesting("apiPrivateKeyStandardPhone", "key-B");
  auto withModel = [](ui::DeviceProfile profile, std::string model) {
    profile.model = std::move(model);
    return profile;
  };
  struct Case {
    const char* label;
    ui::DeviceProfile profile;
    const char* key;
  };
  // Worked cases: key-B goes only to a standard-density phone or a model named iPod touch, while a
  // high-density phone, any tablet or an empty model name gets key-A.
  const Case cases[] = {
      {"phone", ui::DeviceProfile::phone320x480at1(), "key-B"},
      {"high-density phone", ui::DeviceProfile::phone320x568at2(), "key-A"},
      {"tablet", ui::DeviceProfile::pad768x1024at1(), "key-A"},
      {"high-density tablet", ui::DeviceProfile::pad768x1024at2(), "key-A"},
      {"media player", withModel(ui::DeviceProfile::phone320x480at1(), "iPod touch"), "key-B"},
      {"unknown model", withModel(ui::DeviceProfile::phone320x480at1(), ""), "key-A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ui::useDeviceProfile(c.profile);
    auto request = ZMRequest::requestWithRelativeURL("/v1/genre/list.json");
    request->setAddMediaAPIKeyHeader(true);
    Outcome outcome;
    // The sync start lets the header be read from the last received request straight after it
    // returns.
    request->startSyncWithCompletion(outcome.completion(), outcome.errorHandler());
    ASSERT_EQ(outcome.completions, 1);
    EXPECT_EQ(service.requests().back().header("X-ZARN-Private-Key"), c.key);
  }
}

TEST_F(ZMRequestTest, GoesWhereTheStagingSwitchAndTheProxyFlagSayAtTheStart) {
  zarn::service::Service staging;
  zarn::service::Service proxy;
  for (auto* s : {&staging, &proxy}) {
    zarn::service::addStandardRoutes(*s);
    ASSERT_NE(s->start(), 0);
  }
  ns::Settings::setForTesting("apiStagingBaseUrl", staging.baseUrl());
  ns::Settings::setForTesting("apiProxyBaseUrl", proxy.baseUrl());

  struct Case {
    bool staging;
    bool proxy;
    bool secure;
    zarn::service::Service* host;
  };
  // Staging wins over the proxy, the proxy applies only without staging, and the secure flag does
  // not change the host in any case here.
  const Case cases[] = {
      {false, false, false, &service}, {false, false, true, &service}, {false, true, false, &proxy},
      {false, true, true, &proxy},     {true, false, false, &staging}, {true, false, true, &staging},
      {true, true, false, &staging},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "staging " << c.staging << ", proxy " << c.proxy << ", secure " << c.secure);
    // The opposite staging value is installed while the request is built, so passing shows that
    // the host follows the value present at the start, not the one present at construction.
    zarn::FixedRequestContext::install({.usesStagingApi = !c.staging});
    auto request = ZMRequest::requestWithRelativeURL("/v1/genre/list.json");
    request->setUseApiProxy(c.proxy);
    request->setSecure(c.secure);
    zarn::FixedRequestContext::install({.usesStagingApi = c.staging});  // read when the URL is composed
    Outcome outcome;
    runAsync(request, outcome);
    EXPECT_EQ(outcome.completions, 1);
    for (auto* s : {&service, &staging, &proxy}) {
      // Only the chosen host saw one request, the others saw none, and each record is cleared for
      // the next case.
      EXPECT_EQ(s->requestsTo("/v1/genre/list.json").size(), s == c.host ? 1u : 0u);
      s->clearRequests();
    }
  }
}

TEST_F(ZMRequestTest, TheProxySwapsOnlyTheWholeProductionHost) {
  ns::Settings::setForTesting("apiBaseUrl", "https://api.zarn.example/mobile");
  ns::Settings::setForTesting("apiStagingBaseUrl", "https://staging-api.zarn.example/mobile");
  ns::Settings::setForTesting("apiProxyBaseUrl", "https://proxy.zarn.example");
  // The path holds the production host twice: inside api.zarn.example.org, which is kept, and as a
  // whole segment, which becomes the proxy host; the base path /mobile is kept under the proxy.
  auto request = ZMRequest::requestWithRelativeURL("/v1/url/api.zarn.example.org/api.zarn.example/x.json");
  request->setUseApiProxy(true);
  EXPECT_EQ(request->generateFullURL()->absoluteString(),
            "https://proxy.zarn.example/mobile/v1/url/api.zarn.example.org/proxy.zarn.example/x.json");
  // With staging switched on, the staging host and its /mobile are used, while the swapped path
  // segment still reads as the proxy host.
  zarn::FixedRequestContext::install({.usesStagingApi = true});
  EXPECT_EQ(request->generateFullURL()->absoluteString(),
            "https://staging-api.zarn.example/mobile/v1/url/api.zarn.example.org/proxy.zarn.example/x.json");
}

TEST_F(ZMRequestTest, TheCollectorReleasesFinishedRequestsOnlyWithinFiveSeconds) {
  // The reply is held back until the test lets it go, so that a tick surely falls while the
  // request is in flight.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The route blocks its server thread on the shared future, for up to 10 s, until release is set.
  service.route("GET", "/v1/held.json", [released](const Request&) {
    released.wait_for(std::chrono::seconds(10));
    return Reply::json({{"result", 1}});
  });

  auto request = ZMRequest::requestWithRelativeURL("/v1/held.json");
  auto neverStarted = ZMRequest::requestWithRelativeURL("/v1/held.json");
  auto refused = ZMRequest::requestWithRelativeURL("/v1/held.json");
  // Weak pointers watch three requests the caller lets go of: one sent, one never started, and one
  // refused for lacking a completion block.
  const std::weak_ptr<ZMRequest> sent = request, idle = neverStarted, refusedWeak = refused;
  Outcome outcome;
  request->startAsyncWithCompletion(outcome.completion(), outcome.errorHandler()).detach();
  refused->startAsyncWithCompletion(nullptr, outcome.errorHandler()).detach();
  request.reset();
  neverStarted.reset();
  refused.reset();

  // A tick during the transfer keeps the sent request, while the refused one is already gone.
  env.fastForwardBy(5s);  // a tick while the request is in flight
  EXPECT_FALSE(sent.expired());
  EXPECT_TRUE(refusedWeak.expired());

  release.set_value();
  ASSERT_TRUE(env.runUntil([&] { return outcome.calls() > 0; }));
  env.runUntilIdle();            // the network thread lets go of the request once its work has ended
  EXPECT_FALSE(sent.expired());  // the block has run; the next tick releases the request
  // A finished request is released on the first tick after its block has run, so 5 s more is
  // enough.
  env.fastForwardBy(5s);
  EXPECT_TRUE(sent.expired());

  // A request that was never started is not released by the ticks; after 60 s more, it is the one
  // request the manager still holds.
  env.fastForwardBy(60s);
  EXPECT_FALSE(idle.expired());
  EXPECT_EQ(ZMRequestManager::sharedInstance().liveRequests().size(), 1u);
}

// However early or late the cancel comes, a request ends once: with the cancelled error while
// its reply has not been delivered (not yet sent, in flight, or already waiting on the main
// queue), else with the reply it had.
TEST_F(ZMRequestTest, ACancelledRequestEndsOnceWithTheCancelledError) {
  service.inject("GET", "/v1/slow.json", Fault::delayed(5s));
  enum class When { BeforeStart, InFlight, ReplyQueued, Answered, ByTheManager };
  // Only InFlight and ByTheManager use the path delayed by 5 s; the others use the genre list,
  // which answers at once.
  for (const When when : {When::BeforeStart, When::InFlight, When::ReplyQueued, When::Answered, When::ByTheManager}) {
    SCOPED_TRACE(static_cast<int>(when));
    const bool slow = when == When::InFlight || when == When::ByTheManager;
    auto request = ZMRequest::requestWithRelativeURL(slow ? "/v1/slow.json" : "/v1/genre/list.json");
    Outcome outcome;
    // BeforeStart cancels before the start and ends with the cancelled error, with nothing sent.
    // ReplyQueued cancels after the reply is read but before the main queue runs. Answered lets
    // the reply be delivered first, so its later cancel has no effect.
    if (when == When::BeforeStart) request->cancel();
    request->startAsyncWithCompletion(outcome.completion(), outcome.errorHandler()).detach();
    if (when == When::ReplyQueued) env.waitForRepliesRead();
    if (when == When::Answered) env.runUntilIdle();
    if (when == When::ByTheManager) {
      // The manager's cancelAllRequests is expected to end the request just as its own cancel
      // would.
      ZMRequestManager::sharedInstance().cancelAllRequests();
    } else if (when != When::BeforeStart) {
      request->cancel();
    }
    env.runUntilIdle();  // a cancelled transfer stops at once, long before the delay

    EXPECT_EQ(outcome.calls(), 1);
    EXPECT_TRUE(request->done());
    EXPECT_EQ(outcome.thread, mainThread);
    if (when == When::Answered) {
      EXPECT_EQ(outcome.completions, 1);
    } else {
      ASSERT_TRUE(outcome.error);
      EXPECT_TRUE(ZMRequest::isCancelledError(*outcome.error));
      EXPECT_EQ(outcome.error->domain(), "ZARN");
    }
  }
  // Of the five runs, only ReplyQueued and Answered send to the genre list; a request sent by
  // BeforeStart would make the count three.
  EXPECT_EQ(service.requestsTo("/v1/genre/list.json").size(), 2u) << "a request cancelled before its start was sent";
}

// A synchronous send cancelled from another thread returns at once with the cancelled error,
// on its own thread, instead of waiting for the slow reply.
TEST_F(ZMRequestTest, ASynchronousRequestCancelledFromAnotherThreadEndsWithTheCancelledError) {
  service.inject("GET", "/v1/slow.json", Fault::delayed(5s));
  auto request = ZMRequest::requestWithRelativeURL("/v1/slow.json");
  Outcome outcome;
  std::thread::id worker;
  std::atomic<bool> finished{false};
  // The sync send runs on a global queue thread so that the main thread is free to cancel it while
  // the service holds it.
  ns::dispatchGlobal([&] {
    worker = std::this_thread::get_id();
    request->startSyncWithCompletion(outcome.completion(), outcome.errorHandler());
    finished = true;
  });
  // The service holds the request: it is on the wire.
  ASSERT_TRUE(env.runUntil([&] { return service.requestsTo("/v1/slow.json").size() == 1; }));
  request->cancel();
  env.runUntilIdle();

  EXPECT_TRUE(finished.load());
  ASSERT_EQ(outcome.calls(), 1);
  ASSERT_TRUE(outcome.error);
  EXPECT_TRUE(ZMRequest::isCancelledError(*outcome.error));
  // The cancelled error reaches its block on the worker thread that made the sync call, not on
  // main.
  EXPECT_EQ(outcome.thread, worker);
  EXPECT_TRUE(request->done());
}

TEST_F(ZMRequestTest, ASynchronousRequestRunsItsBlockOnTheCallingThread) {
  auto request = ZMRequest::requestWithRelativeURL("/v1/genre/list.json");
  Outcome outcome;
  std::thread::id worker;
  std::atomic<bool> finished{false};
  ns::dispatchGlobal([&] {
    worker = std::this_thread::get_id();
    request->startSyncWithCompletion(outcome.completion(), outcome.errorHandler());
    finished = true;
  });
  ASSERT_TRUE(env.runUntil([&] { return finished.load(); }));
  EXPECT_EQ(outcome.completions, 1);
  // The genre list's result member is an array, and without fullResult that array is what the
  // completion gets.
  EXPECT_TRUE(outcome.result.is_array());
  EXPECT_EQ(outcome.thread, worker);
  EXPECT_NE(worker, mainThread);
}

TEST_F(ZMRequestTest, LogsRepliesMaskedAndTheTokenOnlyAsPresence) {
  service.route("GET", "/v1/user/me.json", [](const Request&) {
    return Reply::json({{"success", true}, {"result", {{"session_token", "server-secret"}, {"name", "Ann"}}}});
  });
  zarn::FixedRequestContext::install({.sessionToken = ns::Secret("client-secret")});
  auto request = ZMRequest::requestWithRelativeURL("/v1/user/me.json");
  request->setAddSessionToken(true);
  Outcome outcome;
  runAsync(request, outcome);

  ASSERT_EQ(outcome.completions, 1);
  EXPECT_EQ(outcome.result["session_token"], "server-secret");  // the caller gets the reply as it came
  // The logged reply masks the session_token value and keeps the other fields, such as name,
  // readable.
  EXPECT_TRUE(env.logs().contains(R"(return string: {"result":{"name":"Ann","session_token":"<redacted>"})"));
  EXPECT_TRUE(env.logs().contains("session token: (set)"));
  EXPECT_FALSE(env.logs().contains("server-secret"));
  EXPECT_FALSE(env.logs().contains("client-secret"));
}

TEST_F(ZMRequestTest, FailureReasonsFollowTheCode) {
  // 403, 404 and 502 share Unauthorized and -1 means No Connection; codes not singled out, such as
  // 0, -2 and 418, fall back to Unkown Reason.
  const std::pair<std::int64_t, const char*> table[] = {
      {200, "Request Success"}, {400, "Bad Request"},  {401, "Unauthorized"},   {403, "Unauthorized"},
      {404, "Unauthorized"},    {502, "Unauthorized"}, {500, "Internal Error"}, {503, "Service Unavailable"},
      {-1, "No Connection"},    {0, "Unkown Reason"},  {-2, "Unkown Reason"},   {418, "Unkown Reason"},
  };
  for (auto [code, reason] : table) {
    EXPECT_EQ(ZMRequest::errorMessageForCode(code), reason) << code;
  }
  // errorForCode puts the code's reason from this table into the failure reason and leaves the
  // description absent when none is given.
  const zarn::Error withoutDetail = ZMRequest::errorForCode(404, std::nullopt);
  EXPECT_EQ(withoutDetail, zarn::Error("ZARN", 404, std::nullopt, "Unauthorized"));
}

}  // namespace
