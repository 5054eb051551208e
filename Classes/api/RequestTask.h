#pragma once
// The handle of one asynchronous request. A request belongs to whoever holds its handle: dropping
// the handle cancels the request, as cancel() does, so that a reply never reaches an owner that has
// let go of it.
//
// An asynchronous start returns a StartedRequest, which its caller takes at once: as a RequestTask
// (a member, or a local the caller waits on), into a zarn::RequestScope that holds a screen's
// requests, or with detach() for a request that must run to its end whoever asked (a play beacon,
// analytics, an edit the service must get):
//
//   requestScope().hold(request->startAsyncWithCompletion(...));   // the screen's: ends with it
//   trendingRequest_ = request->start();                          // a member: replacing it cancels
//   beacon->startAsyncWithCompletion(logReply, logError).detach(); // fire and forget
//
// A synchronous run has starts of its own that return nothing (ZMRequest::startSyncWithCompletion,
// ZarnRequest::startSync): nothing of a run that is over needs keeping. A StartedRequest nobody
// takes is a fault, never a way to spell a synchronous run: the compilers refuse a start whose
// result is dropped ([[nodiscard]]), warn of one kept in a local nobody reads (-Wunused-variable),
// and GCC refuses one cast to void (the starts are warn_unused_result); what gets through (a cast
// to void under clang, `std::ignore = ...`) is cancelled loudly in every build, with an error line
// naming the place of the start.
//
// Cancelling through the handle means the caller no longer listens: the request stops, and
// neither its reply nor the cancelled error reaches its blocks, which run no more. (The request's
// own cancel() is different: its error block runs once with the cancelled error.) Cancel, and drop
// a handle, on the thread the blocks run on, the main thread, so that a reply cannot be half-way
// through them.

#include <atomic>
#include <functional>
#include <memory>

#include "platform/foundation/Callbacks.h"

namespace zarn {

// Decides, once, whether the blocks of one run hear its end: the delivery of a reply (or of an
// error) passes the gate once, and a cancel through the handle shuts it first.
class ReplyGate {
public:
  // True for the first caller while the gate is open; the caller then runs its block.
  bool pass();
  // Shuts an open gate; true when it was open (nothing had been delivered).
  bool shut();
  bool isOpen() const { return state_.load() == State::Open; }

private:
  enum class State { Open, Passed, Shut };
  bool leave(State to);
  std::atomic<State> state_{State::Open};
};

class StartedRequest;

class [[nodiscard]] RequestTask {
public:
  // A handle of nothing: a start that was refused, or one that had nothing to run.
  RequestTask() = default;
  // `stop` stops the request's transfer; it runs at most once, when cancel() shuts an open gate.
  RequestTask(std::shared_ptr<ReplyGate> gate, std::function<void()> stop);
  // Takes the run a start returned: this handle holds it from now on (assigning one to a handle
  // cancels what the handle held before).
  RequestTask(StartedRequest&& started) noexcept;  // NOLINT(google-explicit-constructor): as a start's result
  // Dropping the handle cancels the request (nothing once it has answered or was detached).
  ~RequestTask() { cancel(); }
  RequestTask(RequestTask&& other) noexcept = default;
  // Cancels the request this handle held before it takes the other's.
  RequestTask& operator=(RequestTask&& other) noexcept;
  RequestTask(const RequestTask&) = delete;
  RequestTask& operator=(const RequestTask&) = delete;

  // Stops the request and silences its blocks; nothing once the request has answered.
  void cancel();
  // Lets the request run to its end on its own, its blocks hearing its reply: nobody holds it any
  // more, and nothing can cancel it through this handle.
  void detach();
  // The request is still to answer its caller: started, not answered, not cancelled.
  bool isPending() const { return gate_ && gate_->isOpen(); }

private:
  std::shared_ptr<ReplyGate> gate_;
  std::function<void()> stop_;
};

// What an asynchronous start returns: the run's handle until somebody takes it (see above). Let go
// of untaken while the request is still to answer, it logs an error naming where the start was
// made ("the handle of a request started at FILE:LINE was let go of untaken: the request is
// cancelled") and cancels the request.
class [[nodiscard]] [[gnu::warn_unused]] StartedRequest {
public:
  // Nothing started: a refused start, or one that had nothing to run.
  StartedRequest() = default;
  // `origin` is the place of the start's caller.
  StartedRequest(std::shared_ptr<ReplyGate> gate, std::function<void()> stop, ns::CallbackOrigin origin)
      : task_(std::move(gate), std::move(stop)), origin_(origin) {}
  StartedRequest(StartedRequest&& other) noexcept = default;
  StartedRequest& operator=(StartedRequest&&) = delete;
  StartedRequest(const StartedRequest&) = delete;
  StartedRequest& operator=(const StartedRequest&) = delete;
  ~StartedRequest();

  // Lets the request run to its end on its own, as RequestTask::detach() does.
  void detach() { task_.detach(); }
  bool isPending() const { return task_.isPending(); }

private:
  friend class RequestTask;
  RequestTask task_;
  ns::CallbackOrigin origin_;
};

}  // namespace zarn
