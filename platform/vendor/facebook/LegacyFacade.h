#pragma once
// The Facebook client's older facade object, which feed dialogs and older Graph calls use: made
// with the application id and no delegate, it holds the access token and its expiry that the
// application gives it. Main thread only.

#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Secret.h"

namespace facebook {

class LegacyFacade {
public:
  explicit LegacyFacade(std::string appId) : appId_(std::move(appId)) {}

  const std::string& appId() const { return appId_; }
  const ns::Secret& accessToken() const { return accessToken_; }
  void setAccessToken(ns::Secret token) { accessToken_ = std::move(token); }
  std::optional<ns::WallTime> expirationDate() const { return expirationDate_; }
  void setExpirationDate(std::optional<ns::WallTime> date) { expirationDate_ = date; }

  // A token is held and has not expired.
  bool isSessionValid() const;
  // True for the application's own Facebook links: the scheme "fb" and the application id,
  // optionally followed by a suffix of letters ("fb123://authorize", "fb123free://...").
  bool handleOpenURL(const std::string& url) const;

private:
  std::string appId_;
  ns::Secret accessToken_;
  std::optional<ns::WallTime> expirationDate_;
};

}  // namespace facebook
