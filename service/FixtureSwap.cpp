/*
 * Turns a `--fixture` text into a FixtureSwap and installs it on a Service as a route answered by
 * a fixture file. parse splits off an optional method, then the path, the file and an optional
 * status; applyTo then replaces the route, whose handler reads the file again on every request.
 */
#include "service/FixtureSwap.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "service/Service.h"
#include "service/Sessions.h"

namespace zarn::service {

namespace {

constexpr std::array<std::string_view, 5> kMethods = {"GET", "POST", "PUT", "DELETE", "PATCH"};

}  // namespace

std::optional<FixtureSwap> FixtureSwap::parse(std::string_view text) {
  FixtureSwap swap;
  // A method is taken only when a space comes before the first '=': in "/a=b 404" the first space
  // follows '=', so GET stays and "404" is read as the status.
  if (const std::size_t space = text.find(' '); space != std::string_view::npos && space < text.find('=')) {
    const std::string_view method = text.substr(0, space);
    if (std::find(kMethods.begin(), kMethods.end(), method) == kMethods.end()) return std::nullopt;
    swap.method = std::string(method);
    text.remove_prefix(space + 1);
  }
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0 || text.front() != '/') return std::nullopt;
  swap.path = std::string(text.substr(0, eq));
  std::string_view file = text.substr(eq + 1);
  // The last space splits off the status: "x.json 401" gives file "x.json" and 401, while "x.json
  // 40x" or "x.json 700" refuses the whole text.
  if (const std::size_t space = file.rfind(' '); space != std::string_view::npos) {
    const std::string_view status = file.substr(space + 1);
    const auto [end, error] = std::from_chars(status.data(), status.data() + status.size(), swap.status);
    if (error != std::errc() || end != status.data() + status.size() || swap.status < 100 || swap.status > 599) {
      return std::nullopt;
    }
    file = file.substr(0, space);
  }
  if (file.empty() || file.find(' ') != std::string_view::npos) return std::nullopt;
  swap.file = std::string(file);
  return swap;
}

bool FixtureSwap::applyTo(Service& service) const {
  // Checking first means a bad name leaves the old route in place; a file removed later answers
  // 500.
  if (!service.readFixture(file)) return false;
  service.replaceRoute(method, path, [&service, file = file, status = status](const Request&) {
    auto content = service.readFixture(file);
    if (!content) return Reply::failure("Missing fixture " + file, 500);
    // A sign-in reply swapped in hands out its session as the service's own would.
    if (status == 200) service.sessions().issueFromReply(*content);
    return Reply{status, std::move(*content), "application/json", {}};
  });
  return true;
}

}  // namespace zarn::service
