#include "tests/support/LocalService.h"

#include <gtest/gtest.h>

#include <cctype>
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

bool namesBaseUrl(const std::string& key) {
  constexpr std::string_view kSuffix = "baseurl";
  if (key.size() < kSuffix.size()) return false;
  for (std::size_t i = 0; i < kSuffix.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[key.size() - kSuffix.size() + i])));
    if (c != kSuffix[i]) return false;
  }
  return true;
}

}  // namespace

service::Service& LocalService::start() {
  static std::once_flag registered;
  std::call_once(registered, [] { TestEnvironment::addTeardown([] { current().reset(); }); });

  auto& running = current();
  if (running) return *running;
  running = std::make_unique<service::Service>();
  service::addStandardRoutes(*running);
  if (running->start() == 0) ADD_FAILURE() << "zarn-service could not listen on 127.0.0.1";

  const ns::Value settings = ns::Settings::all();
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    if (namesBaseUrl(it.key())) ns::Settings::setForTesting(it.key(), running->baseUrl());
  }
  return *running;
}

std::string LocalService::baseUrl() { return start().baseUrl(); }

void LocalService::pointSettingAtService(const std::string& key) {
  ns::Settings::setForTesting(key, start().baseUrl());
}

}  // namespace zarn::test
