#pragma once
// The one error value of the system: what request layers, account providers and forms hand to
// their failure blocks. A plain value: copy it, keep it, compare it.

#include <cstdint>
#include <optional>
#include <string>

namespace zarn {

class Error {
public:
  Error(std::string domain, std::int64_t code, std::optional<std::string> localizedDescription = std::nullopt,
        std::optional<std::string> localizedFailureReason = std::nullopt)
      : domain_(std::move(domain)),
        code_(code),
        localizedDescription_(std::move(localizedDescription)),
        localizedFailureReason_(std::move(localizedFailureReason)) {}

  const std::string& domain() const { return domain_; }
  std::int64_t code() const { return code_; }
  // Absent when the error was made without one; nothing is synthesised in its place.
  const std::optional<std::string>& localizedDescription() const { return localizedDescription_; }
  const std::optional<std::string>& localizedFailureReason() const { return localizedFailureReason_; }
  // What an alert shows for it, as the platform describes an error made without a description:
  // the description, else the failure reason, else nothing.
  std::string displayedDescription() const {
    return localizedDescription_.value_or(localizedFailureReason_.value_or(std::string()));
  }

  bool operator==(const Error&) const = default;

private:
  std::string domain_;
  std::int64_t code_;
  std::optional<std::string> localizedDescription_;
  std::optional<std::string> localizedFailureReason_;
};

}  // namespace zarn
