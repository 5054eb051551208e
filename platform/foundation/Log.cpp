/*
 * Sends every line to one shared spdlog logger writing to stderr and, while any LogCapture lives,
 * also copies it into each capture's list. Captures register a weak pointer to their state in a
 * global list under gCaptureMutex; gCaptureCount lets log and willLog skip that lock when no
 * capture exists. The logger filters by its own level, but the copy to captures happens whatever
 * the level.
 */
#include "platform/foundation/Log.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace ns {

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

namespace {

std::mutex gCaptureMutex;
std::atomic<int> gCaptureCount{0};
std::vector<std::weak_ptr<LogCapture::State>>& captures() {
  static std::vector<std::weak_ptr<LogCapture::State>> list;
  return list;
}

spdlog::logger& logger() {
  // Built on first use as a function-local static, so every caller shares one logger;
  // ZARN_LOG_LEVEL replaces the info default.
  static std::shared_ptr<spdlog::logger> instance = [] {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto made = std::make_shared<spdlog::logger>("zarn", sink);
    // Time with milliseconds, then the level's letter in colour, then the text.
    made->set_pattern("%H:%M:%S.%e %^%L%$ %v");
    const char* level = std::getenv("ZARN_LOG_LEVEL");
    made->set_level(level ? spdlog::level::from_str(level) : spdlog::level::info);
    return made;
  }();
  return *instance;
}

spdlog::level::level_enum toSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return spdlog::level::debug;
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  // Reached only for a value outside the enum's four names.
  return spdlog::level::info;
}

}  // namespace

// True whenever a capture lives, so logf formats lines for captures even below the logger's level.
bool willLog(LogLevel level) { return gCaptureCount.load() > 0 || logger().should_log(toSpd(level)); }

void log(LogLevel level, std::string_view text) {
  logger().log(toSpd(level), "{}", text);
  // With no capture alive, no lock is taken.
  if (gCaptureCount.load() == 0) return;
  std::lock_guard lock(gCaptureMutex);
  for (auto& weak : captures()) {
    // lock() skips the state of a capture being destroyed; each state's own mutex guards its lines
    // against lines() and clear() on other threads.
    if (auto state = weak.lock()) {
      std::lock_guard stateLock(state->mutex);
      state->lines.emplace_back(text);
    }
  }
}

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
  std::lock_guard lock(gCaptureMutex);
  captures().push_back(state_);
  gCaptureCount.fetch_add(1);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(gCaptureMutex);
  // Also drops expired entries left by other captures, so the list holds no stale pointers.
  gCaptureCount.fetch_sub(1);
  auto& list = captures();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const auto& weak) {
                              auto s = weak.lock();
                              return !s || s == state_;
                            }),
             list.end());
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(state_->mutex);
  // Returns a copy, so the caller reads it without holding the lock.
  return state_->lines;
}

bool LogCapture::contains(std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  return std::any_of(state_->lines.begin(), state_->lines.end(),
                     [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

void LogCapture::clear() {
  std::lock_guard lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace ns
