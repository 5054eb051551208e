#pragma once
// The environment every test runs in: a fresh temporary home, the manual clock, the main run loop
// bound to the test thread, log capture, the locale en_US and the time zone UTC ($LANG, $TZ), a
// network that reaches only this machine (LocalOnlyTransport.h), and every singleton reset before
// and after.
//
//   class TimerTest : public zarn::test::EnvironmentTest {};
//   TEST_F(TimerTest, Fires) { ...; env.fastForwardBy(5s); ... }

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace zarn::test {

using namespace std::chrono_literals;

class TestEnvironment {
public:
  TestEnvironment();
  ~TestEnvironment();
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  ns::ManualClock& clock() { return *clock_; }
  const std::filesystem::path& home() const { return home_; }
  ns::LogCapture& logs() { return logs_; }

  // Runs every task that is ready now, and what those tasks post, until nothing is ready on the
  // main loop and the global queues are idle: work a test started on the workers (an in-memory
  // send, a parse) and the main loop's transfers (a send started on the main thread) are done
  // when this returns, with no real-time bound. Delayed tasks in the future stay pending
  // (fastForwardBy moves to them).
  void runUntilIdle();
  // Moves the manual clock forward by `d`, running every timer and delayed task that falls due
  // in due-time order, with the clock set to each one's due time while it runs.
  void fastForwardBy(ns::Duration d);
  // For work that waits on real sockets: runs the main loop until `done` holds or the real-time
  // limit passes. Returns whether `done` held.
  bool runUntil(const std::function<bool()>& done, ns::Duration realTimeLimit = 10s);

  // Until every reply in flight has been read and its answer posted to the main queue, without
  // running the main queue: the moment a reply waits there to be delivered.
  void waitForRepliesRead();

  // Hooks for later layers (a started local service, for example) to reset with the environment.
  static void addTeardown(std::function<void()> teardown);

private:
  std::filesystem::path home_;
  std::shared_ptr<ns::ManualClock> clock_;
  ns::LogCapture logs_;
};

// Base fixture: a TestEnvironment named `env` per test.
class EnvironmentTest : public ::testing::Test {
protected:
  TestEnvironment env;
};

}  // namespace zarn::test
