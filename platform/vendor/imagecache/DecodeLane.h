#pragma once
// Runs jobs on the global queues, at most `width` at a time, in the order they came: pictures are
// decoded a few at a time, so that a screen full of downloads neither fills every worker nor
// waits, each on a worker of its own, for room in the decode budget. Safe to use from any thread.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/foundation/RunLoop.h"

namespace imagecache {

class DecodeLane : public std::enable_shared_from_this<DecodeLane> {
public:
  explicit DecodeLane(std::size_t width) : width_(width) {}

  void submit(ns::Task job);

private:
  void run(ns::Task job);

  const std::size_t width_;
  std::mutex mutex_;
  std::deque<ns::Task> waiting_;
  std::size_t running_ = 0;
};

}  // namespace imagecache
