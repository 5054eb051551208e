#pragma once
// The handle of one asynchronous request, as its start returns it: it can cancel that request and
// nothing else. Dropping the handle leaves the request running (a start's result may be ignored);
// a zarn::RequestScope holds handles to cancel them together.
//
// Cancelling through the handle means the caller no longer listens: the request stops, and
// neither its reply nor the cancelled error reaches its blocks, which run no more. (The request's
// own cancel() is different: its error block runs once with the cancelled error.) Cancel on the
// thread the blocks run on, the main thread, so that a reply cannot be half-way through them.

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

class RequestTask {
public:
  // A handle of nothing: a run that is synchronous, or a start that was refused.
  RequestTask() = default;
  // `stop` stops the request's transfer; it runs at most once, when cancel() shuts an open gate.
  RequestTask(std::shared_ptr<ReplyGate> gate, std::function<void()> stop);

  // Stops the request and silences its blocks; nothing once the request has answered.
  void cancel();
  // The request is still to answer its caller: started, not answered, not cancelled.
  bool isPending() const { return gate_ && gate_->isOpen(); }

private:
  std::shared_ptr<ReplyGate> gate_;
  std::function<void()> stop_;
};

}  // namespace zarn
