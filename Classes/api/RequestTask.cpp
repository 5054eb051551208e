/*
 * A ReplyGate leaves Open only once, by an atomic compare-exchange, for Passed or Shut, so of a
 * reply and a cancel only the first takes effect. A RequestTask calls its stop function only when
 * it shut the gate itself, and it cancels what it held when it is reassigned. A StartedRequest
 * logs an error naming its origin when it is let go of while still pending.
 */
#include "Classes/api/RequestTask.h"

#include <utility>

#include "platform/foundation/Log.h"

namespace zarn {

bool ReplyGate::leave(State to) {
  State open = State::Open;
  return state_.compare_exchange_strong(open, to);
}

bool ReplyGate::pass() { return leave(State::Passed); }

bool ReplyGate::shut() { return leave(State::Shut); }

RequestTask::RequestTask(std::shared_ptr<ReplyGate> gate, std::function<void()> stop)
    : gate_(std::move(gate)), stop_(std::move(stop)) {}

RequestTask::RequestTask(StartedRequest&& started) noexcept : RequestTask(std::move(started.task_)) {}

RequestTask& RequestTask::operator=(RequestTask&& other) noexcept {
  if (this != &other) {
    cancel();
    gate_ = std::move(other.gate_);
    stop_ = std::move(other.stop_);
  }
  return *this;
}

void RequestTask::detach() {
  gate_.reset();
  stop_ = nullptr;
}

// Only the call that shuts the gate runs stop, and stop_ is cleared before it runs, so stop runs
// at most once.
void RequestTask::cancel() {
  if (!gate_ || !gate_->shut()) return;
  if (auto stop = std::exchange(stop_, nullptr)) stop();
}

StartedRequest::~StartedRequest() {
  if (!task_.isPending()) return;
  ns::logf(ns::LogLevel::Error,
           "the handle of a request started at {}:{} was let go of untaken: the request is cancelled (keep it as a "
           "zarn::RequestTask, hold it in a RequestScope, or detach() it)",
           origin_.file, origin_.line);
  // task_ cancels it as it goes.
}

}  // namespace zarn
