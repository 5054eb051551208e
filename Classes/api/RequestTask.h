#pragma once
// The handle of one asynchronous request, as its start returns it. A request belongs to whoever
// holds its handle: dropping the handle cancels the request, as cancel() does, so that a reply
// never reaches an owner that has let go of it. A start's result cannot be ignored ([[nodiscard]]):
// its caller keeps it (a member, or a zarn::RequestScope that holds a screen's requests), or says
// that nobody waits for the request with detach(), for a request that must run to its end whoever
// asked (a play beacon, analytics, an edit the service must get):
//
//   requestScope().hold(request->startAsyncWithCompletion(...));   // the screen's: ends with it
//   trendingRequest_ = request->start();                          // a member: replacing it cancels
//   beacon->startAsyncWithCompletion(logReply, logError).detach(); // fire and forget
//
// Cancelling through the handle means the caller no longer listens: the request stops, and
// neither its reply nor the cancelled error reaches its blocks, which run no more. (The request's
// own cancel() is different: its error block runs once with the cancelled error.) Cancel, and drop
// a handle, on the thread the blocks run on, the main thread, so that a reply cannot be half-way
// through them.

#include <atomic>
#include <functional>
#include <memory>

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

class [[nodiscard]] RequestTask {
public:
  // A handle of nothing: a run that is synchronous, or a start that was refused.
  RequestTask() = default;
  // `stop` stops the request's transfer; it runs at most once, when cancel() shuts an open gate.
  RequestTask(std::shared_ptr<ReplyGate> gate, std::function<void()> stop);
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

}  // namespace zarn
