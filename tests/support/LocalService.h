#pragma once
// A zarn-service for the current test, in this process, on an ephemeral 127.0.0.1 port, with the
// standard routes. Starting it points every setting whose name ends in "BaseUrl" at it; it stops
// when the test environment resets.
//
//   class MyTest : public zarn::test::EnvironmentTest {
//    protected:
//     zarn::service::Service& service = zarn::test::LocalService::start();  // after `env`
//   };
//   TEST_F(MyTest, X) {
//     service.route("GET", "/v1/thing/:id.json", [](const zarn::service::Request& r) { ... });
//     service.inject("GET", "/v1/genre/list.json", zarn::service::Fault::dropped());
//     ... service.requestsTo("/v1/genre/list.json") ...
//   }

#include <string>

#include "service/Service.h"

namespace zarn::test {

class LocalService {
public:
  // Starts the service once per test (later calls return the same one).
  static service::Service& start();
  // The running service's base URL ("http://127.0.0.1:<port>").
  static std::string baseUrl();
  // Points one more setting at the service (for base URLs not named "...BaseUrl").
  static void pointSettingAtService(const std::string& key);
};

}  // namespace zarn::test
