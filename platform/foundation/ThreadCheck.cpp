/*
 * Implements the main-thread check. checkMainThread returns at once on the main thread; otherwise
 * it builds a violation record and gives it to the handler set through setThreadViolationHandler.
 * With no handler set, failLoudly writes the text to the log and standard error, prints the stack
 * where the sanitizer interface header exists, flushes and aborts.
 */
#include "platform/foundation/ThreadCheck.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define ZARN_HAS_SANITIZER_STACK 1
#endif

namespace ns {

namespace {

// The hook is a function-local static, so it is built on first use and does not depend on static
// initialization order.
ProcessHook<ThreadViolationHandler>& installedHandler() {
  static ProcessHook<ThreadViolationHandler> hook;
  return hook;
}

}  // namespace

void failLoudly(const std::string& text) {
  log(LogLevel::Error, text);
  std::fprintf(stderr, "%s\n", text.c_str());
#if defined(ZARN_HAS_SANITIZER_STACK)
  __sanitizer_print_stack_trace();
#endif
  // abort does not flush stdio streams, so the flush comes first to keep the message.
  std::fflush(stderr);
  std::abort();
}

std::string describe(const ThreadViolation& violation) {
  return fmt::format("main-thread-only state touched from another thread: {} ({}:{})", violation.function,
                     violation.file, violation.line);
}

void checkMainThread(const char* function, const char* file, unsigned line) {
  if (isMainThread()) return;
  const ThreadViolation violation{function, file, line, std::this_thread::get_id()};
  // A handler that returns lets the checked function carry on. Only with no handler installed does
  // the process abort.
  if (const ThreadViolationHandler handler = installedHandler().get()) {
    handler(violation);
    return;
  }
  failLoudly(describe(violation));
}

void setThreadViolationHandler(ThreadViolationHandler handler) { installedHandler().set(std::move(handler)); }

}  // namespace ns
