#pragma once
// One route's reply swapped for a fixture, as `zarn-service --fixture` takes it:
//
//   [METHOD ]PATH=FILE[ STATUS]
//   /v2/authentication.json=v2/authentication/update-required.json
//   POST /v1/user/login.json=v1/user/login/unverified.json 401
//
// METHOD is GET when left out, STATUS 200; FILE is relative to the fixtures folder.

#include <optional>
#include <string>
#include <string_view>

namespace zarn::service {

class Service;

struct FixtureSwap {
  std::string method = "GET";
  std::string path;
  std::string file;
  int status = 200;

  // Nothing when the text is not of that form (no path, no file, an unknown method, a status
  // outside 100 to 599).
  static std::optional<FixtureSwap> parse(std::string_view text);
  // Answers the method and path with the file, before every other route; a session the file
  // hands out ("session_token" and its user) is known to the other routes from then on. False,
  // with nothing changed, when the fixtures folder holds no such file.
  bool applyTo(Service& service) const;
};

}  // namespace zarn::service
