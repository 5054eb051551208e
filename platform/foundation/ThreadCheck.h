#pragma once
// Checks that state belonging to the main thread (views, controllers, alerts, the session's
// main-thread parts) is touched only there.
//
// Code that is main-thread only says so where it begins:
//   void View::setFrame(const Rect& frame) {
//     NS_ASSERT_MAIN_THREAD();
//     ...
// In debug and sanitizer builds a touch from another thread fails loudly: the violation (checked
// function, file and line) goes to the error log and standard error, with the calling stack in
// sanitizer builds, and the process aborts. In release builds the check compiles to nothing.
// Tests that want to see violations without dying install a handler (reset between tests); a
// handler may throw to stop the touch before it happens.

#include <functional>
#include <string>
#include <thread>

namespace ns {

struct ThreadViolation {
  std::string function;  // the checked function, as the compiler names it
  std::string file;
  unsigned line = 0;
  std::thread::id thread;  // the thread that touched
};

using ThreadViolationHandler = std::function<void(const ThreadViolation&)>;

#if defined(ZARN_THREAD_CHECKS)
inline constexpr bool kThreadChecksEnabled = true;
#else
inline constexpr bool kThreadChecksEnabled = false;
#endif

// Reports a violation when the calling thread is not the main thread. NS_ASSERT_MAIN_THREAD() gives
// the caller's place (a macro: clang 14 has no std::source_location).
void checkMainThread(const char* function, const char* file, unsigned line);

// Violations go to `handler` instead of aborting; nullptr puts the aborting report back. Reset
// with the singletons.
void setThreadViolationHandler(ThreadViolationHandler handler);

// The text of a violation, as logged.
std::string describe(const ThreadViolation& violation);

// How a failed check of a checked build ends: `text` goes to the error log and standard error,
// with the calling stack in sanitizer builds, and the process aborts.
[[noreturn]] void failLoudly(const std::string& text);

}  // namespace ns

#if defined(ZARN_THREAD_CHECKS)
#define NS_ASSERT_MAIN_THREAD() ::ns::checkMainThread(__PRETTY_FUNCTION__, __FILE__, __LINE__)
#else
#define NS_ASSERT_MAIN_THREAD() static_cast<void>(0)
#endif
