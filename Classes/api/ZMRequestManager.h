#pragma once
// The process-wide owner of every ZMRequest, from its creation until shortly after it is done.
//
// A collector on the main run loop runs every 5 s and drops the requests that are done; a request
// thus outlives its blocks by up to 5 s. A request that is never started is never done and stays
// for the life of the process.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/RunLoop.h"

class ZMRequest;

class ZMRequestManager : public std::enable_shared_from_this<ZMRequestManager> {
public:
  static constexpr double kCollectorIntervalSeconds = 5.0;

  static ZMRequestManager& sharedInstance();

  // A new request with every field at its default, owned by the manager.
  std::shared_ptr<ZMRequest> newRequest();

  // Cancels every live request (ZMRequest::cancel): each one in flight ends with the cancelled
  // error, and no reply that comes later is delivered.
  void cancelAllRequests();

  // The live requests in creation order (a copy).
  std::vector<std::shared_ptr<ZMRequest>> liveRequests() const;

private:
  void startCollector();
  // One tick: drops every live request that is done.
  void collect();

  mutable std::mutex liveRequestsLock_;
  std::vector<std::shared_ptr<ZMRequest>> liveRequests_;
  ns::TimerHandle collectorTimer_;
};
