#include "Classes/api/RequestScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

// Whoever the replies were for: counts what reached it. The test keeps one reference and the
// request's blocks the others, so the count can be read whatever the blocks did, and the blocks
// are let go of once the test's reference is the only one.
struct Listener {
  int replies = 0;
  int errors = 0;
  int calls() const { return replies + errors; }
};

// Starts one request of either kind with blocks that hold `listener`.
using Start = std::function<zarn::RequestTask(const std::string& path, std::shared_ptr<Listener> listener)>;

zarn::RequestTask startZMRequest(const std::string& path, std::shared_ptr<Listener> listener) {
  return ZMRequest::requestWithRelativeURL(path)->startAsyncWithCompletion(
      [listener](const ns::Value&) { ++listener->replies; }, [listener](const zarn::Error&) { ++listener->errors; });
}

zarn::RequestTask startZarnRequest(const std::string& path, std::shared_ptr<Listener> listener) {
  auto request = ZarnRequest::requestWithRelativeUrl(path);
  request->setSucceededBlock([listener](const ns::Value&) { ++listener->replies; });
  request->setErrorBlock([listener](const zarn::Error&) { ++listener->errors; });
  return request->start();
}

class RequestScopeTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  void SetUp() override {
    service.route("GET", "/v1/quick.json",
                  [](const Request&) { return Reply::text(R"({"success": true, "result": 1})", "application/json"); });
    service.route("GET", "/v1/slow.json",
                  [](const Request&) { return Reply::text(R"({"success": true, "result": 2})", "application/json"); });
    service.inject("GET", "/v1/slow.json", Fault::delayed(5s));
  }
};

// A scope that goes away, or cancels all, while its requests are on the wire or their replies
// already wait on the main queue: the requests stop, no reply and no cancelled error reaches
// their blocks, and the blocks are let go of.
TEST_F(RequestScopeTest, WhatAScopeCancelsReachesNobody) {
  enum class When { OnTheWire, ReplyQueued };
  enum class How { ScopeGoesAway, CancelAll };
  for (const auto& [kind, start] : {std::pair<const char*, Start>{"ZMRequest", startZMRequest},
                                    std::pair<const char*, Start>{"ZarnRequest", startZarnRequest}}) {
    for (const When when : {When::OnTheWire, When::ReplyQueued}) {
      for (const How how : {How::ScopeGoesAway, How::CancelAll}) {
        SCOPED_TRACE(testing::Message() << kind << " when " << int(when) << " how " << int(how));
        const std::string path = when == When::OnTheWire ? "/v1/slow.json" : "/v1/quick.json";
        const auto sentBefore = service.requestsTo(path).size();
        const auto listener = std::make_shared<Listener>();
        {
          auto scope = std::make_optional<zarn::RequestScope>();
          scope->hold(start(path, listener));
          EXPECT_EQ(scope->pendingCount(), 1u);
          if (when == When::OnTheWire) {
            ASSERT_TRUE(env.runUntil([&] { return service.requestsTo(path).size() > sentBefore; }));
          } else {
            // The reply has been read and posted to the main queue, which has not run since the
            // start: running it here would deliver the reply before the cancel.
            env.waitForRepliesRead();
            ASSERT_GT(service.requestsTo(path).size(), sentBefore);
          }
          if (how == How::CancelAll) {
            scope->cancelAll();
            EXPECT_EQ(scope->pendingCount(), 0u);
          }
          scope.reset();
        }
        env.runUntilIdle();  // a stopped transfer ends at once, long before the slow reply
        EXPECT_EQ(listener->calls(), 0) << "a cancelled request reached its blocks";
        EXPECT_EQ(listener.use_count(), 1) << "the blocks are still held";
      }
    }
  }
}

// A request belongs to whoever holds its handle: a handle dropped while the request is on the wire,
// or while its reply waits on the main queue, cancels it like a scope does. A detached request is
// nobody's and is heard to its end.
TEST_F(RequestScopeTest, ADroppedHandleCancelsItsRequestAndADetachedOneIsHeard) {
  for (const auto& [kind, start] : {std::pair<const char*, Start>{"ZMRequest", startZMRequest},
                                    std::pair<const char*, Start>{"ZarnRequest", startZarnRequest}}) {
    for (const std::string path : {"/v1/slow.json", "/v1/quick.json"}) {
      SCOPED_TRACE(testing::Message() << kind << " " << path);
      const auto sentBefore = service.requestsTo(path).size();
      const auto listener = std::make_shared<Listener>();
      {
        zarn::RequestTask dropped = start(path, listener);
        EXPECT_TRUE(dropped.isPending());
        if (path == "/v1/slow.json") {
          ASSERT_TRUE(env.runUntil([&] { return service.requestsTo(path).size() > sentBefore; }));
        } else {
          env.waitForRepliesRead();
        }
      }
      env.runUntilIdle();
      EXPECT_EQ(listener->calls(), 0) << "the reply of a dropped handle reached its blocks";
      EXPECT_EQ(listener.use_count(), 1) << "the blocks are still held";

      start("/v1/quick.json", listener).detach();
      ASSERT_TRUE(env.runUntil([&] { return listener->calls() > 0; }));
      EXPECT_EQ(listener->replies, 1) << "a detached request was not heard";
    }
  }
}

// Requests that answered before the scope went away were heard once; the scope lets go of their
// handles, and cancelling afterwards changes nothing.
TEST_F(RequestScopeTest, AnsweredRequestsAreHeardOnceAndLeaveTheScope) {
  auto listener = std::make_shared<Listener>();
  {
    zarn::RequestScope scope;
    scope.hold(startZMRequest("/v1/quick.json", listener));
    scope.hold(startZarnRequest("/v1/quick.json", listener));
    ASSERT_TRUE(env.runUntil([&] { return listener->calls() == 2; }));
    env.runUntilIdle();
    EXPECT_EQ(scope.pendingCount(), 0u);
    scope.cancelAll();
  }
  env.runUntilIdle();
  EXPECT_EQ(listener->replies, 2);
  EXPECT_EQ(listener->errors, 0);
}

// A start's handle let go of untaken, in the spellings the compiler lets through (a cast to void
// under clang, std::ignore): the request is cancelled at once, its blocks hear nothing and are let
// go of, and an error line names the place of the start.
TEST_F(RequestScopeTest, AHandleLetGoOfUntakenCancelsItsRequestLoudly) {
  using Drop = std::function<void(const std::shared_ptr<Listener>&)>;
  const std::pair<const char*, Drop> drops[] = {
      {"ZMRequest, cast to void",
       [](const std::shared_ptr<Listener>& listener) {
         static_cast<void>(ZMRequest::requestWithRelativeURL("/v1/slow.json")
                               ->startAsyncWithCompletion([listener](const ns::Value&) { ++listener->replies; },
                                                          [listener](const zarn::Error&) { ++listener->errors; }));
       }},
      {"ZarnRequest, given to std::ignore",
       [](const std::shared_ptr<Listener>& listener) {
         auto request = ZarnRequest::requestWithRelativeUrl("/v1/slow.json");
         request->setSucceededBlock([listener](const ns::Value&) { ++listener->replies; });
         request->setErrorBlock([listener](const zarn::Error&) { ++listener->errors; });
         std::ignore = request->start();
       }},
  };
  for (const auto& [how, drop] : drops) {
    SCOPED_TRACE(how);
    const auto listener = std::make_shared<Listener>();
    ns::LogCapture log;
    drop(listener);
    EXPECT_TRUE(log.contains("RequestScopeTest.cpp:"));
    EXPECT_TRUE(log.contains("was let go of untaken: the request is cancelled"));
    env.runUntilIdle();
    EXPECT_EQ(listener->calls(), 0);
    EXPECT_EQ(listener.use_count(), 1) << "the blocks are still held";
  }
}

// A request's own cancel still ends it with the cancelled error; only the handle silences it.
TEST_F(RequestScopeTest, TheRequestsOwnCancelStillReportsTheCancelledError) {
  auto request = ZMRequest::requestWithRelativeURL("/v1/slow.json");
  std::optional<zarn::Error> error;
  zarn::RequestTask task =
      request->startAsyncWithCompletion([](const ns::Value&) {}, [&](const zarn::Error& e) { error = e; });
  request->cancel();
  env.runUntilIdle();
  ASSERT_TRUE(error);
  EXPECT_TRUE(ZMRequest::isCancelledError(*error));
  EXPECT_FALSE(task.isPending());
}

}  // namespace
