/*
 * Holds at most one running service in a function-local slot. The first start builds it and points
 * every base-URL setting at it.
 */
#include "tests/support/LocalService.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "platform/foundation/Settings.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {

namespace {

std::unique_ptr<service::Service>& current() {
  static std::unique_ptr<service::Service> running;
  return running;
}

}  // namespace

service::Service& LocalService::start() {
  static std::once_flag registered;
  // This is registered only once, but it runs at every environment teardown and empties the slot,
  // so the next test's start builds a fresh service.
  std::call_once(registered, [] { TestEnvironment::addTeardown([] { current().reset(); }); });

  auto& running = current();
  if (running) return *running;
  running = std::make_unique<service::Service>();
  service::addStandardRoutes(*running);
  // Port 0 means listening failed; the test fails but still gets the service.
  if (running->start() == 0) ADD_FAILURE() << "zarn-service could not listen on 127.0.0.1";

  for (const auto& key : ns::Settings::baseUrlKeys()) ns::Settings::setForTesting(key, running->baseUrl());
  return *running;
}

std::string LocalService::baseUrl() { return start().baseUrl(); }

void LocalService::pointSettingAtService(const std::string& key) {
  ns::Settings::setForTesting(key, start().baseUrl());
}

}  // namespace zarn::test
