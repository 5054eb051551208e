/*
 * Pushes the application's manual-clock time to the service as one PUT for each new instant. It
 * remembers the last instant it sent, and after the first refused request it never sends again.
 */
#include "app/ServiceClock.h"

#include <chrono>
#include <iostream>

#include <fmt/format.h>

#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"

namespace zarn::shell {

namespace {

constexpr ns::TimeInterval kTimeout = 5.0;

}  // namespace

void ServiceClock::follow(ns::WallTime now) {
  if (refused_ || told_ == now) return;
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  // Seconds with six decimals: 1,500,042 microseconds gives "1.500042". A pre-epoch time would
  // make the remainder negative.
  const std::string seconds = fmt::format("{}.{:06}", micros / 1000000, micros % 1000000);
  ns::URLRequest request;
  request.method = "PUT";
  request.url = ns::UrlBuilder(serviceUrl_).segment("control").segment("clock").query("at", seconds).string();
  request.timeout = kTimeout;
  // Straight over the transport: the device's network gate is the application's, not the bench's.
  const ns::URLResponse response = ns::curlTransport()->exchange(request, ns::URLTransport::neverCancelled());
  // A transport error or any status outside 200–299 (a 404, say) disables every later call.
  if (response.error || response.statusCode / 100 != 2) {
    refused_ = true;
    std::cerr << "zarn: " << serviceUrl_ << " does not take the manual clock's time ("
              << (response.error ? response.error.description : std::to_string(response.statusCode))
              << "); its clock runs on its own\n";
    return;
  }
  told_ = now;
}

}  // namespace zarn::shell
