#include "Classes/api/RequestTask.h"

#include <utility>

namespace zarn {

bool ReplyGate::leave(State to) {
  State open = State::Open;
  return state_.compare_exchange_strong(open, to);
}

bool ReplyGate::pass() { return leave(State::Passed); }

bool ReplyGate::shut() { return leave(State::Shut); }

RequestTask::RequestTask(std::shared_ptr<ReplyGate> gate, std::function<void()> stop)
    : gate_(std::move(gate)), stop_(std::move(stop)) {}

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

void RequestTask::cancel() {
  if (!gate_ || !gate_->shut()) return;
  if (auto stop = std::exchange(stop_, nullptr)) stop();
}

}  // namespace zarn
