#pragma once
// Logging over spdlog. The system's own log texts are passed as written; secrets never are.
// Tests capture lines with LogCapture.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include "platform/foundation/ValueFwd.h"

namespace ns {

enum class LogLevel { Debug, Info, Warning, Error };

void log(LogLevel level, std::string_view text);
inline void log(std::string_view text) { log(LogLevel::Info, text); }

// Whether a line at `level` goes anywhere (the log's level admits it, or a LogCapture records it).
// Callers check it before building a costly text: a debug dump of every reply is not made for
// nothing.
bool willLog(LogLevel level);

// A parsed value (a reply, a push payload) is never formatted into a line as it stands: it reaches
// the log only as ns::redact::json(value), which masks its secret members and cuts it.
template <class... Args>
inline constexpr bool kNoParsedValue = (!std::is_same_v<std::remove_cvref_t<Args>, ns::Value> && ...);

template <class... Args>
void logf(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
  static_assert(kNoParsedValue<Args...>, "log a parsed value only through ns::redact::json(value)");
  if (willLog(level)) log(level, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
  static_assert(kNoParsedValue<Args...>, "log a parsed value only through ns::redact::json(value)");
  if (willLog(LogLevel::Info)) log(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}

// Records every line logged while it lives (at every level). Nestable; thread-safe.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  bool contains(std::string_view fragment) const;
  void clear();

  struct State;

private:
  std::shared_ptr<State> state_;
};

}  // namespace ns
