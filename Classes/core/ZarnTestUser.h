#pragma once
// The switches with which testers change the application's behaviour on a device. Every value
// lives in user defaults and survives restarts; the store itself holds nothing.

#include <string_view>

// Moves the main web API from the production host to the staging host.
inline constexpr std::string_view kTestUserUsesStagingApiKey = "TestUserUsesStagingApi";

class ZarnTestUser {
public:
  static ZarnTestUser& defaultTestUser();

  // The stored switch; absent means off.
  bool useStagingApi() const;
  // Stores the switch (written to disk at once).
  void setUseStagingApi(bool useStagingApi);
};
