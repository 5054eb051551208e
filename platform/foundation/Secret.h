#pragma once
// Text that must never reach a log, a screen or a file in the clear: tokens, passwords, keys and
// codes. It does not turn into text by itself: the value is read only through reveal(), at the one
// place where it goes on the wire or into secure storage. Formatting it (fmt or a stream) prints
// "<redacted>".
//
//   ns::Secret token(reply.sessionToken);
//   request.headers.emplace_back("X-ZARN-Session-Token", token.reveal());
//   ns::logf("session token: {}", ns::redact::presence(token));   // "(set)" / "(unset)"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace ns {

class Secret {
public:
  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}

  const std::string& reveal() const { return value_; }
  bool empty() const { return value_.empty(); }

  bool operator==(const Secret&) const = default;

private:
  std::string value_;
};

inline std::ostream& operator<<(std::ostream& out, const Secret&) { return out << "<redacted>"; }

}  // namespace ns

template <>
struct fmt::formatter<ns::Secret> : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const ns::Secret&, Context& context) const {
    return fmt::formatter<std::string_view>::format("<redacted>", context);
  }
};
