/*
 * Wraps the libcurl transport so each request is checked by host first. A request to this machine
 * goes on to libcurl unchanged; any other host fails the running test and gets a CannotFindHost
 * failure instead. The blocking exchange returns that refusal directly. The two asynchronous
 * starts post it to the global queue or the main loop, so the callback never runs inside the start
 * call.
 */
#include "tests/support/LocalOnlyTransport.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"

namespace zarn::test {

namespace {

class LocalOnlyTransport final : public ns::URLTransport {
public:
  LocalOnlyTransport() : network_(ns::curlTransport()) {}

  ns::URLResponse exchange(const ns::URLRequest& request, const std::atomic<bool>& cancelled) override {
    if (auto refusal = refused(request)) return std::move(*refusal);
    return network_->exchange(request, cancelled);
  }
  // Capability queries are forwarded, so callers pick the same path they would with libcurl alone.
  bool startsExchanges() const override { return network_->startsExchanges(); }
  bool startsOnMainLoop() const override { return network_->startsOnMainLoop(); }
  void startExchange(ns::URLRequest request, std::shared_ptr<ns::URLTask> task, ExchangeDone done) override {
    if (auto refusal = refused(request)) {
      // Answered later, as the network would, never inside the call.
      ns::dispatchGlobal(
          [done = std::move(done), refusal = std::move(*refusal)]() mutable { done(std::move(refusal)); });
      return;
    }
    network_->startExchange(std::move(request), std::move(task), std::move(done));
  }
  void startExchangeOnMainLoop(ns::URLRequest request, std::shared_ptr<ns::URLTask> task, ExchangeDone done) override {
    if (auto refusal = refused(request)) {
      // The same deferral as the global start, but onto the main loop to match a main-loop start.
      ns::dispatchMain([done = std::move(done), refusal = std::move(*refusal)]() mutable { done(std::move(refusal)); });
      return;
    }
    network_->startExchangeOnMainLoop(std::move(request), std::move(task), std::move(done));
  }

private:
  static std::optional<ns::URLResponse> refused(const ns::URLRequest& request) {
    const auto url = ns::URL::parse(request.url);
    // A URL that fails to parse gives an empty host, which matches no local name, so it is refused
    // as well.
    const std::string host = url ? url->host() : std::string();
    if (isLocalHost(host)) return std::nullopt;
    ADD_FAILURE() << "a test sent " << request.method << " " << request.url << " to the outside host \"" << host
                  << "\"; answer it in the process (ScreenTest, a MemoryTransport) or from a LocalService";
    return ns::URLResponse::failure(
        ns::makeURLError(ns::URLErrorCode::CannotFindHost, "refused by the test environment: " + host), request.url);
  }

  std::shared_ptr<ns::URLTransport> network_;
};

}  // namespace

bool isLocalHost(std::string_view host) {
  // Only these four exact strings count, so "LOCALHOST" or another 127.x address is treated as
  // outside.
  return host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
}

std::shared_ptr<ns::URLTransport> localOnlyTransport() {
  // A function-local static, built on the first call and shared by every later caller.
  static const std::shared_ptr<ns::URLTransport> transport = std::make_shared<LocalOnlyTransport>();
  return transport;
}

}  // namespace zarn::test
