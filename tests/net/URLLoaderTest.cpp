#include "platform/foundation/URLLoader.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/MemoryTransport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

class URLLoaderTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  ns::URLRequest get(const std::string& path) {
    ns::URLRequest request;
    request.url = service.baseUrl() + path;
    request.timeout = 10;
    return request;
  }
};

TEST_F(URLLoaderTest, SendsHeadersAndBodyInOrderAndReadsTheReply) {
  service.route("POST", "/v1/echo.json", [](const Request& r) { return Reply::json({{"received", r.body}}, 201); });
  ns::URLRequest request = get("/v1/echo.json");
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                     {"languageCulture", "en-US"},
                     {"X-ZARN-Private-Key", "dummy-key"},
                     {"X-ZARN-Session-Token", "dummy-token"}};
  request.body = R"({"title": "R&B"})";

  const ns::URLResponse response = ns::URLLoader::send(request);

  ASSERT_FALSE(response.error) << response.error.detail;
  EXPECT_EQ(response.statusCode, 201);
  EXPECT_EQ(response.header("content-type"), "application/json");
  EXPECT_EQ(ns::readJSON(response.body).value["received"], request.body);

  const auto received = service.requestsTo("/v1/echo.json");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, request.body);
  std::vector<std::string> names;
  for (auto& [name, value] : received[0].headers) {
    for (auto& [sent, sentValue] : request.headers) {
      if (name == sent) {
        names.push_back(name);
        EXPECT_EQ(value, sentValue);
      }
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "languageCulture", "X-ZARN-Private-Key",
                                             "X-ZARN-Session-Token"}));
}

TEST_F(URLLoaderTest, ErrorStatusesComeBackWithTheirBodies) {
  service.inject("GET", "/v1/missing.json", Fault::status(404, R"({"success": false, "message": "No such video"})"));
  service.inject("GET", "/v1/genre/list.json",
                 Fault::status(500, "<html><body>Internal Error</body></html>", "text/html"));

  const auto notFound = ns::URLLoader::send(get("/v1/missing.json"));
  EXPECT_FALSE(notFound.error);
  EXPECT_EQ(notFound.statusCode, 404);
  EXPECT_EQ(ns::readJSON(notFound.body).value["message"], "No such video");

  const auto failed = ns::URLLoader::send(get("/v1/genre/list.json"));
  EXPECT_FALSE(failed.error);
  EXPECT_EQ(failed.statusCode, 500);
  EXPECT_EQ(failed.body, "<html><body>Internal Error</body></html>");
  EXPECT_EQ(failed.header("Content-Type"), "text/html");
}

TEST_F(URLLoaderTest, NoResponseGivesStatusZeroAndATransportError) {
  service.inject("GET", "/v2/authentication.json", Fault::dropped());
  const auto dropped = ns::URLLoader::send(get("/v2/authentication.json?v=1.0&p=iPhone"));
  EXPECT_EQ(dropped.statusCode, 0);
  EXPECT_EQ(dropped.error.code, ns::URLErrorCode::ConnectionLost);
  EXPECT_FALSE(dropped.error.description.empty());
  EXPECT_TRUE(dropped.body.empty());
  EXPECT_EQ(service.requestsTo("/v2/authentication.json").size(), 1u);

  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(5)));
  ns::URLRequest slow = get("/v1/slow.json");
  slow.timeout = 0.3;
  const auto timedOut = ns::URLLoader::send(slow);
  EXPECT_EQ(timedOut.statusCode, 0);
  EXPECT_EQ(timedOut.error.code, ns::URLErrorCode::TimedOut);
  EXPECT_EQ(timedOut.error.description, "The request timed out.");
}

// A server of one connection that answers with `reply` and closes.
class OneReplyServer {
public:
  explicit OneReplyServer(std::string reply) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, reply = std::move(reply)] {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      std::string request;
      char buffer[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const auto n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      (void)::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(connection);
    });
  }
  ~OneReplyServer() {
    thread_.join();
    ::close(listener_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(URLLoaderTest, AReplyCutOffInItsHeadersIsAFailureNotAnEmptySuccess) {
  OneReplyServer server("HTTP/1.1 200 OK\r\nContent-Ty");
  ns::URLRequest request;
  request.url = server.url("/v1/user/login.json");
  request.timeout = 10;
  const auto response = ns::URLLoader::send(request);
  EXPECT_EQ(response.statusCode, 0);
  EXPECT_EQ(response.error.code, ns::URLErrorCode::ConnectionLost);
  EXPECT_TRUE(response.body.empty());
}

TEST_F(URLLoaderTest, ServesFixturesAndAcceptsLongTargets) {
  const auto genres = ns::URLLoader::send(get("/v1/genre/list.json"));
  ASSERT_EQ(genres.statusCode, 200);
  const auto parsed = ns::readJSON(genres.body);
  ASSERT_TRUE(parsed.value["result"].is_array());
  EXPECT_EQ(parsed.value["result"][0]["Key"], "pop");

  const std::string record(16 * 1024, 'A');
  const auto tracked = ns::URLLoader::send(get("/mbem?d=" + record + "&x=%2B"));
  EXPECT_EQ(tracked.statusCode, 200);  // the tracker's route answers, and the whole target arrived
  const auto received = service.requestsTo("/mbem");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target, "/mbem?d=" + record + "&x=%2B");
  EXPECT_EQ(received[0].query("x"), "+");
}

TEST_F(URLLoaderTest, ReusesTheConnection) {
  ASSERT_EQ(ns::URLLoader::send(get("/v1/genre/list.json")).statusCode, 200);
  ASSERT_EQ(ns::URLLoader::send(get("/v1/genre/list.json")).statusCode, 200);
  const auto received = service.requestsTo("/v1/genre/list.json");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].remotePort, received[1].remotePort);
}

TEST_F(URLLoaderTest, RefusesWhatItMustNotSend) {
  service.route("GET", "/v1/away", [](const Request&) { return Reply::redirect("file:///etc/passwd"); });
  service.route("GET", "/v1/moved",
                [this](const Request&) { return Reply::redirect(service.baseUrl() + "/v1/genre/list.json"); });

  const auto moved = ns::URLLoader::send(get("/v1/moved"));
  EXPECT_EQ(moved.statusCode, 200);
  EXPECT_EQ(moved.url, service.baseUrl() + "/v1/genre/list.json");

  const auto away = ns::URLLoader::send(get("/v1/away"));
  EXPECT_EQ(away.statusCode, 0);
  EXPECT_EQ(away.error.code, ns::URLErrorCode::UnsupportedURL);

  ns::URLRequest file;
  file.url = "file:///etc/passwd";
  EXPECT_EQ(ns::URLLoader::send(file).error.code, ns::URLErrorCode::UnsupportedURL);
  ns::URLRequest spaced = get("/v1/search.json?q=two words");
  EXPECT_EQ(ns::URLLoader::send(spaced).error.code, ns::URLErrorCode::BadURL);
  ns::URLRequest injected = get("/v1/genre/list.json");
  injected.headers = {{"X-ZARN-Session-Token", "t\r\nX-Evil: 1"}};
  EXPECT_EQ(ns::URLLoader::send(injected).error.code, ns::URLErrorCode::InvalidRequest);
  EXPECT_EQ(service.requestsTo("/v1/genre/list.json").size(), 1u);  // only the redirected one

  ns::URLRequest capped = get("/v1/genre/list.json");
  capped.maxBodyBytes = 16;
  const auto tooLarge = ns::URLLoader::send(capped);
  EXPECT_EQ(tooLarge.statusCode, 0);
  EXPECT_EQ(tooLarge.error.code, ns::URLErrorCode::ResponseTooLarge);
}

TEST_F(URLLoaderTest, AsyncSendDeliversOnTheMainThread) {
  std::optional<ns::URLResponse> delivered;
  bool onMain = false;
  ns::URLTaskHandle task = ns::URLLoader::sendAsync(get("/v1/genre/list.json"), [&](ns::URLResponse response) {
    onMain = ns::isMainThread();
    delivered = std::move(response);
  });
  ASSERT_TRUE(env.runUntil([&] { return delivered.has_value(); }));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(delivered->statusCode, 200);
}

TEST_F(URLLoaderTest, CancellingStopsTheTransferAndReportsCancelledOnce) {
  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(5)));
  int calls = 0;
  std::optional<ns::URLResponse> delivered;
  ns::URLTaskHandle task = ns::URLLoader::sendAsync(get("/v1/slow.json"), [&](ns::URLResponse r) {
    ++calls;
    delivered = std::move(r);
  });
  task.cancel();
  env.runUntilIdle();  // the worker's transfer stops at its next check, well before the delay
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(delivered->statusCode, 0);
  EXPECT_EQ(delivered->error.code, ns::URLErrorCode::Cancelled);
}

// Requests asked for at once are all on the wire together, up to the per-host limit: the gate
// answers only once six wait at it, so fewer in flight would leave every answer "alone".
TEST_F(URLLoaderTest, ManyRequestsAtOnceRunTogetherUpToSixPerHostAndEachCompletesOnce) {
  std::mutex mutex;
  std::condition_variable arrived;
  int inFlight = 0, mostInFlight = 0, arrivals = 0;
  service.route("GET", "/v1/gate.json", [&](const Request&) {
    std::unique_lock lock(mutex);
    mostInFlight = std::max(mostInFlight, ++inFlight);
    ++arrivals;
    arrived.notify_all();
    const bool together = arrived.wait_for(lock, std::chrono::seconds(5), [&] { return arrivals >= 6; });
    --inFlight;
    return Reply::text(together ? "together" : "alone");
  });

  constexpr int kRequests = 9;
  std::vector<int> calls(kRequests, 0);
  std::vector<std::string> bodies(kRequests);
  std::vector<ns::URLTaskHandle> tasks;
  for (int i = 0; i < kRequests; ++i) {
    tasks.push_back(ns::URLLoader::sendAsync(get("/v1/gate.json"), [&, i](ns::URLResponse response) {
      ++calls[static_cast<std::size_t>(i)];
      bodies[static_cast<std::size_t>(i)] = response.body;
    }));
  }
  env.runUntilIdle();
  EXPECT_EQ(calls, std::vector<int>(kRequests, 1));
  EXPECT_EQ(bodies, std::vector<std::string>(kRequests, "together"));
  EXPECT_EQ(mostInFlight, 6);
}

TEST_F(URLLoaderTest, CancellingATransferInFlightEndsItOnceWithCancelled) {
  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(10)));
  int calls = 0;
  std::optional<ns::URLResponse> delivered;
  ns::URLTaskHandle task = ns::URLLoader::sendAsync(get("/v1/slow.json"), [&](ns::URLResponse r) {
    ++calls;
    delivered = std::move(r);
  });
  ASSERT_TRUE(env.runUntil([&] { return !service.requestsTo("/v1/slow.json").empty(); }));
  task.cancel();
  env.runUntilIdle();  // the transfer ends at once, not when the server would have answered
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(delivered->error.code, ns::URLErrorCode::Cancelled);

  // The network thread goes on serving.
  std::optional<ns::URLResponse> next;
  ns::URLTaskHandle again = ns::URLLoader::sendAsync(get("/v1/genre/list.json"), [&](ns::URLResponse r) { next = r; });
  env.runUntilIdle();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->statusCode, 200);
}

// A lone send started on the main thread is read and answered on the main loop itself: no worker
// and no network thread is involved, so the global queues stay idle while it is in flight. One
// started elsewhere still goes over a network thread.
TEST_F(URLLoaderTest, ASendStartedOnTheMainThreadRunsOnTheMainLoop) {
  service.inject("GET", "/v1/genre/list.json", Fault::delayed(std::chrono::milliseconds(50)));
  std::atomic<int> handled{0};
  std::atomic<bool> handledOnMain{false};
  ns::URLLoader::startAsync(get("/v1/genre/list.json"), ns::URLTask::create(), [&](ns::URLResponse response) {
    handledOnMain = ns::isMainThread();
    EXPECT_EQ(response.statusCode, 200);
    ++handled;
  });
  EXPECT_TRUE(ns::RunLoop::main().hasWorkInFlight());
  EXPECT_TRUE(ns::globalQueuesIdle());
  env.runUntilIdle();
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(handledOnMain);
  EXPECT_FALSE(ns::RunLoop::main().hasWorkInFlight());

  ns::dispatchGlobal([&] {
    ns::URLLoader::startAsync(get("/v1/genre/list.json"), ns::URLTask::create(), [&](ns::URLResponse response) {
      handledOnMain = ns::isMainThread();
      EXPECT_EQ(response.statusCode, 200);
      ++handled;
    });
  });
  env.runUntilIdle();
  EXPECT_EQ(handled, 2);
  EXPECT_FALSE(handledOnMain);
}

// Sends started on the main thread while others are in flight are carried and read on the network
// threads, counted as global-queue work until their answers are posted, and answered on the main
// thread: only the first, alone when it started, ran on the main loop.
TEST_F(URLLoaderTest, SendsInFlightTogetherAreReadOffTheMainThreadAndAnsweredOnIt) {
  constexpr int kSends = 4;
  std::mutex mutex;
  std::condition_variable arrived;
  int arrivals = 0;
  service.route("GET", "/v1/gate.json", [&](const Request&) {
    std::unique_lock lock(mutex);
    ++arrivals;
    arrived.notify_all();
    const bool together = arrived.wait_for(lock, std::chrono::seconds(5), [&] { return arrivals >= kSends; });
    return Reply::text(together ? "together" : "alone");
  });

  struct Seen {
    std::atomic<int> reads{0};
    std::atomic<bool> readOnMain{false};
    int answers = 0;
    bool answeredOnMain = false;
    std::string body;
  };
  std::array<Seen, kSends> seen;
  for (auto& one : seen) {
    auto task = ns::URLTask::create();
    ns::URLLoader::startAsync(get("/v1/gate.json"), task, [&one, task](ns::URLResponse response) {
      one.readOnMain = ns::isMainThread();
      ++one.reads;
      task->deliverOnMain([&one, body = response.body] {
        ++one.answers;
        one.answeredOnMain = ns::isMainThread();
        one.body = body;
      });
    });
  }
  EXPECT_FALSE(ns::globalQueuesIdle());
  env.runUntilIdle();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].reads, 1);
    EXPECT_EQ(seen[i].readOnMain, i == 0);
    EXPECT_EQ(seen[i].answers, 1);
    EXPECT_TRUE(seen[i].answeredOnMain);
    EXPECT_EQ(seen[i].body, "together");
  }
}

// Past six transfers to one host a send waits, unsent; cancelled there, its exchange ends at once
// (the global queues do not wait for a place to free), and it never reaches the server.
TEST_F(URLLoaderTest, ASendWaitingForAPlaceToItsHostEndsAtOnceWhenCancelled) {
  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(10)));
  std::vector<std::shared_ptr<ns::URLTask>> tasks;
  std::vector<std::unique_ptr<std::atomic<int>>> ends;
  std::vector<ns::URLErrorCode> codes(7, ns::URLErrorCode::None);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    tasks.push_back(ns::URLTask::create());
    ends.push_back(std::make_unique<std::atomic<int>>(0));
    ns::URLLoader::startAsync(get("/v1/slow.json"), tasks[i], [&, i](ns::URLResponse response) {
      codes[i] = response.error.code;
      ++*ends[i];
    });
  }
  ASSERT_TRUE(env.runUntil([&] { return service.requestsTo("/v1/slow.json").size() == 6; }));
  tasks.back()->cancel();
  ASSERT_TRUE(env.runUntil([&] { return ends.back()->load() == 1; }, std::chrono::seconds(2)));
  EXPECT_EQ(codes.back(), ns::URLErrorCode::Cancelled);
  EXPECT_FALSE(ns::globalQueuesIdle());  // the six under way

  for (auto& task : tasks) task->cancel();
  env.runUntilIdle();
  for (auto& end : ends) EXPECT_EQ(end->load(), 1);
  EXPECT_EQ(codes, std::vector<ns::URLErrorCode>(7, ns::URLErrorCode::Cancelled));
  EXPECT_EQ(service.requestsTo("/v1/slow.json").size(), 6u);
}

// A send's time-out counts from when it was asked for, its wait for a place included: one behind
// six slow transfers to its host ends timed out while they are still under way, never sent. (Its
// time-out is real time, as the transport's is: the test asserts the order of the ends.)
TEST_F(URLLoaderTest, ASendWaitingForAPlaceToItsHostKeepsItsDeadline) {
  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(10)));
  std::vector<ns::URLTaskHandle> slow;
  std::atomic<int> slowEnds{0};
  for (int i = 0; i < 6; ++i) {
    slow.push_back(ns::URLLoader::sendAsync(get("/v1/slow.json"), [&](ns::URLResponse) { ++slowEnds; }));
  }
  ASSERT_TRUE(env.runUntil([&] { return service.requestsTo("/v1/slow.json").size() == 6; }));

  ns::URLRequest waiting = get("/v1/genre/list.json");
  waiting.timeout = 0.2;
  std::optional<ns::URLResponse> delivered;
  ns::URLTaskHandle task =
      ns::URLLoader::sendAsync(std::move(waiting), [&](ns::URLResponse response) { delivered = std::move(response); });
  ASSERT_TRUE(env.runUntil([&] { return delivered.has_value(); }, std::chrono::seconds(5)));
  EXPECT_EQ(delivered->error.code, ns::URLErrorCode::TimedOut);
  EXPECT_EQ(slowEnds, 0) << "it ended while the six were under way";
  EXPECT_TRUE(service.requestsTo("/v1/genre/list.json").empty());

  for (auto& handle : slow) handle.cancel();
  env.runUntilIdle();
  EXPECT_EQ(slowEnds, 6);
}

// The reply was read on the main loop and its delivery waits there when the handle goes: the
// completion gets the cancellation once and the reply is dropped.
TEST_F(URLLoaderTest, AReplyReadAfterTheHandleWentIsDropped) {
  for (const bool byDestroying : {false, true}) {
    SCOPED_TRACE(byDestroying ? "destroyed" : "cancelled");
    std::vector<ns::URLResponse> delivered;
    {
      ns::URLTaskHandle task =
          ns::URLLoader::sendAsync(get("/v1/genre/list.json"), [&](ns::URLResponse r) { delivered.push_back(r); });
      ASSERT_TRUE(env.runUntil([] { return !ns::RunLoop::main().hasWorkInFlight(); }));
      EXPECT_TRUE(delivered.empty());
      if (!byDestroying) task.cancel();
    }
    env.runUntilIdle();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].error.code, ns::URLErrorCode::Cancelled);
  }
}

// Timers on the manual clock fire while a reply is in flight, without waiting for it: a time-out
// of the caller's own ends a send whose server says nothing.
TEST_F(URLLoaderTest, TheManualClockDrivesTimeOutsWhileASendIsInFlight) {
  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(10)));
  std::optional<ns::URLResponse> delivered;
  ns::URLTaskHandle task = ns::URLLoader::sendAsync(get("/v1/slow.json"), [&](ns::URLResponse r) { delivered = r; });
  bool timedOut = false;
  ns::dispatchAfter(std::chrono::seconds(30), [&] {
    timedOut = true;
    task.cancel();
  });
  env.fastForwardBy(std::chrono::seconds(29));
  EXPECT_FALSE(timedOut);
  EXPECT_TRUE(ns::RunLoop::main().hasWorkInFlight());
  env.fastForwardBy(std::chrono::seconds(1));
  EXPECT_TRUE(timedOut);
  env.runUntilIdle();  // the transfer ends at once, not when the server would have answered
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->error.code, ns::URLErrorCode::Cancelled);
  EXPECT_FALSE(ns::RunLoop::main().hasWorkInFlight());
}

// Redirects to another server: the credential headers stay behind, the others go along.
TEST_F(URLLoaderTest, RedirectsCarryCredentialsOnlyToTheSameServer) {
  zarn::service::Service other;
  ASSERT_NE(other.start(), 0);
  other.fixture("GET", "/v1/genre/list.json");
  const std::string sameHostByName = "http://localhost:" + std::to_string(service.port());
  service.route("GET", "/v1/to/:where", [&](const Request& r) {
    const std::string where = r.params.at("where");
    if (where == "here") return Reply::redirect("/v1/genre/list.json");
    if (where == "port") return Reply::redirect(other.baseUrl() + "/v1/genre/list.json");
    return Reply::redirect(sameHostByName + "/v1/genre/list.json");
  });
  ns::URLRequest request = get("");
  request.headers = {{"X-ZARN-Session-Token", "dummy-token"},
                     {"X-ZARN-Private-Key", "dummy-key"},
                     {"Authorization", "Bearer dummy"},
                     {"Cookie", "s=1"},
                     {"languageCulture", "en-US"}};

  struct Case {
    std::string where;
    zarn::service::Service& lands;
    bool keepsCredentials;
  };
  for (const Case& c : {Case{"here", service, true}, Case{"port", other, false}, Case{"host", service, false}}) {
    SCOPED_TRACE(c.where);
    service.clearRequests();
    other.clearRequests();
    request.url = service.baseUrl() + "/v1/to/" + c.where;
    const ns::URLResponse response = ns::URLLoader::send(request);
    ASSERT_EQ(response.statusCode, 200) << response.error.detail;
    const auto arrived = c.lands.requestsTo("/v1/genre/list.json");
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].header("languageCulture"), "en-US");
    for (const char* name : {"X-ZARN-Session-Token", "X-ZARN-Private-Key", "Authorization", "Cookie"}) {
      EXPECT_EQ(arrived[0].header(name).has_value(), c.keepsCredentials) << name;
    }
  }
}

// A 307 or 308 keeps the method and the body: to the same server it is followed, to another one
// (a sign-in's e-mail and password) it is not, and the redirect is the answer.
TEST_F(URLLoaderTest, ABodyIsNeverPostedAgainToAnotherServer) {
  zarn::service::Service other;
  ASSERT_NE(other.start(), 0);
  for (const char* method : {"GET", "POST"}) {
    other.route(method, "/v1/landed", [](const Request&) { return Reply::json({{"success", true}}); });
  }
  service.route("POST", "/v1/landed", [](const Request&) { return Reply::json({{"success", true}}); });
  const std::string sameHostByName = "http://localhost:" + std::to_string(service.port());
  service.route("POST", "/v1/to/:where/:status", [&](const Request& r) {
    const std::string where = r.params.at("where");
    const int status = std::stoi(r.params.at("status"));
    if (where == "here") return Reply::redirect("/v1/landed", status);
    if (where == "port") return Reply::redirect(other.baseUrl() + "/v1/landed", status);
    return Reply::redirect(sameHostByName + "/v1/landed", status);
  });
  const std::string form = "email=someone%40example.com&password=dummy-password";

  struct Case {
    std::string where;
    int status;
    bool followed;
  };
  for (const Case& c : {Case{"here", 307, true}, Case{"here", 308, true}, Case{"port", 307, false},
                        Case{"host", 307, false}, Case{"host", 308, false}, Case{"port", 302, true}}) {
    SCOPED_TRACE(c.where + " " + std::to_string(c.status));
    service.clearRequests();
    other.clearRequests();
    const ns::URLResponse response =
        ns::URLLoader::send({.method = "POST",
                             .url = service.baseUrl() + "/v1/to/" + c.where + "/" + std::to_string(c.status),
                             .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                             .body = form});
    EXPECT_FALSE(response.error) << response.error.detail;
    EXPECT_EQ(response.statusCode, c.followed ? 200 : c.status);
    std::vector<zarn::service::Request> landed = service.requestsTo("/v1/landed");
    for (const auto& r : other.requestsTo("/v1/landed")) landed.push_back(r);
    ASSERT_EQ(landed.size(), c.followed ? 1u : 0u);
    // A 302 after a POST goes on as a GET without the body.
    if (c.followed) EXPECT_EQ(landed[0].body, c.status == 302 ? "" : form);
  }
}

// The time-out is one deadline for the whole chain of redirects, however many hops each fit in it.
TEST_F(URLLoaderTest, ARedirectChainEndsAtOneDeadline) {
  constexpr int kHops = 8;
  service.route("GET", "/v1/hop/:n", [](const Request& r) {
    const int n = std::stoi(r.params.at("n"));
    return n < kHops ? Reply::redirect("/v1/hop/" + std::to_string(n + 1)) : Reply::json({{"arrived", true}});
  });
  service.inject("GET", "/v1/hop/*", Fault::delayed(std::chrono::milliseconds(300)));
  ns::URLRequest request = get("/v1/hop/0");
  request.timeout = 1.0;  // each hop fits; the chain does not
  service.clearRequests();

  // Hops reached, each counted once: a connection that dies under a loaded machine may carry a
  // hop twice, which says nothing of the deadline. Hop 4 comes 1.2 s in at the soonest.
  const auto hopsReached = [&] {
    std::set<std::string> paths;
    for (const auto& r : service.requests()) paths.insert(r.path);
    return paths.size();
  };
  const auto blocking = ns::URLLoader::send(request);
  EXPECT_EQ(blocking.error.code, ns::URLErrorCode::TimedOut);
  EXPECT_EQ(blocking.statusCode, 0);
  EXPECT_LE(hopsReached(), 4u);

  service.clearRequests();
  std::optional<ns::URLResponse> delivered;
  ns::URLTaskHandle task = ns::URLLoader::sendAsync(request, [&](ns::URLResponse r) { delivered = std::move(r); });
  ASSERT_TRUE(env.runUntil([&] { return delivered.has_value(); }));
  EXPECT_EQ(delivered->error.code, ns::URLErrorCode::TimedOut);
  EXPECT_LE(hopsReached(), 4u);
}

TEST_F(URLLoaderTest, CredentialHeaderNames) {
  for (const char* name : {"X-ZARN-Session-Token", "x-zarn-private-key", "Authorization", "Proxy-Authorization",
                           "Cookie", "api_key", "X-Refresh-Token", "Client-Secret", "X-Signature"}) {
    EXPECT_TRUE(ns::isCredentialHeader(name)) << name;
  }
  for (const char* name : {"Content-Type", "languageCulture", "Accept", "User-Agent", "Keep-Alive"}) {
    EXPECT_FALSE(ns::isCredentialHeader(name)) << name;
  }
}

// The in-memory transport, for tests that only need replies ------------------------------------

class MemoryTransportTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ns::MemoryTransport> transport = std::make_shared<ns::MemoryTransport>();
  MemoryTransportTest() { ns::URLLoader::useTransport(transport); }
};

TEST_F(MemoryTransportTest, AnswersByMethodAndPatternLatestFirst) {
  using Answer = ns::MemoryTransport;
  transport->answer("GET", "/v1/artist/*", Answer::json({{"result", "any artist"}}));
  transport->answer("GET", "/v1/artist/42/*", Answer::json({{"result", "artist 42"}}));
  transport->answer("POST", "/v1/artist/*", Answer::failure(ns::URLErrorCode::TimedOut));
  transport->answer("*", "http://other.example/*", Answer::text("elsewhere"));
  // An answer made from the request it answers.
  transport->answerWith("PUT", "/v1/echo*", [](const ns::SentRequest& r) {
    return Answer::text(r.method + " " + r.target + " " + r.body, "text/plain", 201);
  });

  auto send = [](std::string method, std::string url) {
    return ns::URLLoader::send(ns::URLRequest{.method = std::move(method), .url = std::move(url)});
  };
  EXPECT_EQ(send("GET", "http://api.example/v1/artist/42/videos.json?max=20").body, R"({"result":"artist 42"})");
  EXPECT_EQ(send("GET", "http://api.example/v1/artist/7.json").body, R"({"result":"any artist"})");
  EXPECT_EQ(send("POST", "http://api.example/v1/artist/7.json").error.code, ns::URLErrorCode::TimedOut);
  EXPECT_EQ(send("DELETE", "http://other.example/x").body, "elsewhere");
  const auto echoed =
      ns::URLLoader::send(ns::URLRequest{.method = "PUT", .url = "http://api.example/v1/echo?a=1", .body = "hi"});
  EXPECT_EQ(echoed.statusCode, 201);
  EXPECT_EQ(echoed.body, "PUT /v1/echo?a=1 hi");
  const auto unanswered = send("GET", "http://api.example/v1/nothing.json");
  EXPECT_EQ(unanswered.statusCode, 404);
  EXPECT_FALSE(unanswered.error);

  ASSERT_EQ(transport->requests().size(), 6u);
  EXPECT_EQ(transport->requestsTo("/v1/artist/42/videos.json")[0].target, "/v1/artist/42/videos.json?max=20");
}

// A cancelled send completes once with the cancelled error, and the reply that was already on
// its way to the main queue is dropped; destroying the handle cancels the same way.
TEST_F(MemoryTransportTest, ACancelledSendCompletesOnceAndItsLateReplyIsDropped) {
  transport->answer("GET", "/v1/genre/list.json", ns::MemoryTransport::json({{"result", ns::Value::array()}}));
  const ns::URLRequest request{.url = "http://api.example/v1/genre/list.json"};

  for (const bool byDestroying : {false, true}) {
    SCOPED_TRACE(byDestroying ? "destroyed" : "cancelled");
    std::vector<ns::URLResponse> delivered;
    {
      ns::URLTaskHandle task = ns::URLLoader::sendAsync(request, [&](ns::URLResponse r) { delivered.push_back(r); });
      ns::waitForGlobalQueues();  // the reply has been sent and waits on the main queue
      if (!byDestroying) task.cancel();
    }
    env.runUntilIdle();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].error.code, ns::URLErrorCode::Cancelled);
    EXPECT_EQ(delivered[0].statusCode, 0);
  }

  // Detached, a send runs to its reply.
  std::optional<ns::URLResponse> delivered;
  ns::URLLoader::sendAsync(request, [&](ns::URLResponse r) { delivered = r; }).detach();
  env.runUntilIdle();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->statusCode, 200);
}

// A held request is a server that says nothing: it is answered only on release, by the rules in
// force then, and a blocking send that waits for it can still be cancelled.
TEST_F(MemoryTransportTest, AHeldRequestWaitsForTheReleaseOrItsCancellation) {
  transport->hold("GET", "/v1/url/*");
  std::optional<ns::URLResponse> delivered;
  ns::URLLoader::sendAsync({.url = "http://api.example/v1/url/video/A.json"}, [&](ns::URLResponse r) {
    delivered = r;
  }).detach();

  auto task = ns::URLTask::create();
  ns::URLResponse blocked;
  std::atomic<bool> returned{false};
  ns::dispatchGlobal([&] {
    blocked = ns::URLLoader::send({.url = "http://api.example/v1/url/video/B.json"}, task.get());
    returned = true;
  });
  ASSERT_TRUE(env.runUntil([&] { return transport->heldCount() == 2; }));
  task->cancel();
  ASSERT_TRUE(env.runUntil([&] { return returned.load(); }));
  EXPECT_EQ(blocked.error.code, ns::URLErrorCode::Cancelled);
  EXPECT_EQ(transport->heldCount(), 1u);
  EXPECT_FALSE(delivered);

  transport->answer("GET", "/v1/url/*", ns::MemoryTransport::json({{"result", "links"}}));
  transport->release();
  env.runUntilIdle();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->body, R"({"result":"links"})");
  // Released, the pattern is answered at once from then on.
  EXPECT_EQ(ns::URLLoader::send({.url = "http://api.example/v1/url/video/C.json"}).statusCode, 200);
}

// Two sends in flight together, the first answered last: the main thread hears them as their
// replies come, or, with the send order on (the device shell's manual clock), as they started. A
// cancelled send gives up its place, so the later ones do not wait for it.
// A send as ZMRequest makes one: its reply read off the main thread (counted in `read`), then its
// answer posted to the main thread, which adds `name` to `heard`.
std::shared_ptr<ns::URLTask> startNamedSend(const char* path, char name, std::string& heard, std::atomic<int>& read) {
  auto task = ns::URLTask::create([] {});
  ns::URLLoader::startAsync({.url = std::string("http://api.example") + path}, task,
                            [&heard, &read, task, name](ns::URLResponse) {
                              task->deliverOnMain([&heard, name] { heard += name; });
                              ++read;
                            });
  return task;
}

TEST_F(MemoryTransportTest, WithTheSendOrderOnAnswersComeInTheOrderTheSendsStarted) {
  enum class First { Answered, Cancelled };
  struct Case {
    bool inOrder;
    First first;
    std::string heardBeforeRelease;
    std::string heard;
  } const cases[] = {
      {false, First::Answered, "B", "BA"},
      {true, First::Answered, "", "AB"},
      {true, First::Cancelled, "B", "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "in order " << c.inOrder << ", first " << static_cast<int>(c.first));
    ns::URLLoader::deliverInSendOrder(c.inOrder);
    transport->hold("GET", "/first");
    std::string heard;
    std::atomic<int> read{0};
    const auto start = [&](const char* path, char name) { return startNamedSend(path, name, heard, read); };
    const auto first = start("/first", 'A');
    const auto second = start("/second", 'B');
    if (c.first == First::Cancelled) first->cancel();
    ASSERT_TRUE(env.runUntil([&] { return read.load() >= 1 && heard.size() == c.heardBeforeRelease.size(); }));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, c.heardBeforeRelease);
    transport->release();
    env.runUntilIdle();
    EXPECT_EQ(heard, c.heard);
  }
}

// Under the device shell's manual clock a send whose server never answers holds the answers after
// it only until the shell has waited as long as it waits: passed over, those are heard at once, in
// order, a later send no longer waits for it, and its own answer is heard when it comes.
TEST_F(MemoryTransportTest, AStalledSendPassedOverNoLongerHoldsTheAnswersAfterIt) {
  ns::URLLoader::deliverInSendOrder(true);
  transport->hold("GET", "/stalled");
  std::string heard;
  std::atomic<int> read{0};
  std::vector<std::shared_ptr<ns::URLTask>> tasks;
  const auto start = [&](const char* path, char name) { tasks.push_back(startNamedSend(path, name, heard, read)); };
  start("/stalled", 'A');
  start("/second", 'B');
  start("/third", 'C');
  ASSERT_TRUE(env.runUntil([&] { return read.load() == 2; }));
  ns::RunLoop::main().runUntilIdle();
  EXPECT_EQ(heard, "");

  ns::URLLoader::passOverUnansweredSends();
  ns::RunLoop::main().runUntilIdle();
  EXPECT_EQ(heard, "BC");
  start("/fourth", 'D');
  ASSERT_TRUE(env.runUntil([&] { return heard.size() == 3; }));
  EXPECT_EQ(heard, "BCD");

  transport->release();
  env.runUntilIdle();
  EXPECT_EQ(heard, "BCDA");
}

TEST_F(MemoryTransportTest, RedirectsFollowTheSameRules) {
  using Answer = ns::MemoryTransport;
  transport->answer("*", "https://api.example/v1/down", Answer::redirect("http://api.example/v1/plain"));
  transport->answer("POST", "https://api.example/v1/form", Answer::redirect("/v1/done", 303));
  transport->answer("POST", "https://api.example/v1/keep", Answer::redirect("/v1/done", 307));
  transport->answer("*", "https://api.example/v1/loop", Answer::redirect("/v1/loop"));
  transport->answer("*", "https://api.example/v1/done", Answer::json({{"ok", true}}));

  const auto down = ns::URLLoader::send({.url = "https://api.example/v1/down"});
  EXPECT_EQ(down.error.code, ns::URLErrorCode::InsecureRedirect);
  EXPECT_EQ(down.statusCode, 0);
  EXPECT_TRUE(transport->requestsTo("/v1/plain").empty());

  const ns::URLRequest post{.method = "POST",
                            .url = "https://api.example/v1/form",
                            .headers = {{"Content-Type", "application/json"}, {"X-ZARN-Session-Token", "t"}},
                            .body = "{}"};
  EXPECT_EQ(ns::URLLoader::send(post).url, "https://api.example/v1/done");
  ns::URLRequest kept = post;
  kept.url = "https://api.example/v1/keep";
  ASSERT_EQ(ns::URLLoader::send(kept).statusCode, 200);
  const auto done = transport->requestsTo("/v1/done");
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].method, "GET");  // 303: the form is not posted again
  EXPECT_EQ(done[0].body, "");
  EXPECT_FALSE(done[0].header("Content-Type"));
  EXPECT_EQ(done[0].header("X-ZARN-Session-Token"), "t");  // same server
  EXPECT_EQ(done[1].method, "POST");                       // 307 keeps the method and the body
  EXPECT_EQ(done[1].body, "{}");

  EXPECT_EQ(ns::URLLoader::send({.url = "https://api.example/v1/loop"}).error.code, ns::URLErrorCode::TooManyRedirects);
  EXPECT_EQ(transport->requestsTo("/v1/loop").size(), static_cast<std::size_t>(ns::kMaxRedirects + 1));
}

// One table over both transports: what the in-memory transport records is what the service
// received from libcurl for the same request.
TEST_F(URLLoaderTest, TheInMemoryTransportRecordsWhatCurlSends) {
  for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
    // Ahead of the standard routes, which answer some of these paths from fixtures.
    service.replaceRoute(method, "/v1/*", [](const Request&) { return Reply::json({{"success", true}}); });
  }
  const std::vector<ns::URLRequest> table = {
      {.url = "/v1/video/USRV81300123.json?max=20&sort=MostRecent"},
      {.method = "POST",
       .url = "/v1/user/playlist.json",
       .headers = {{"Content-Type", "application/json; charset=utf-8"}, {"languageCulture", "en-US"}},
       .body = R"({"title":"R&B"})"},
      {.method = "DELETE", .url = "/v1/user/playlist/12.json", .headers = {{"X-ZARN-Session-Token", "t"}}},
      {.method = "PUT", .url = "/v1/search.json?q=a%20b%2Bc", .headers = {{"X-Empty", ""}}, .body = "x"},
      {.url = "/v1/a/b/../c.json"},
  };
  auto memory = std::make_shared<ns::MemoryTransport>();
  for (const ns::URLRequest& row : table) {
    SCOPED_TRACE(row.method + " " + row.url);
    ns::URLRequest request = row;
    request.url = service.baseUrl() + row.url;
    service.clearRequests();
    ns::URLLoader::useTransport(nullptr);
    ASSERT_EQ(ns::URLLoader::send(request).statusCode, 200);
    ns::URLLoader::useTransport(memory);
    ns::URLLoader::send(request);

    const auto wire = service.requests();
    ASSERT_EQ(wire.size(), 1u);
    const ns::SentRequest recorded = memory->requests().back();
    EXPECT_EQ(recorded.method, wire[0].method);
    EXPECT_EQ(recorded.target, wire[0].target);
    EXPECT_EQ(recorded.body, wire[0].body);
    ns::HTTPHeaders callerHeaders;  // what curl adds itself (Host, Accept, ...) is the transport's
    for (auto& [name, value] : wire[0].headers) {
      if (ns::headerValue(request.headers, name)) callerHeaders.emplace_back(name, value);
    }
    EXPECT_EQ(recorded.headers, callerHeaders);
  }
}

}  // namespace
