#pragma once
// The Facebook client's older facade object, which feed dialogs and older Graph calls use: made
// with the application id and no delegate, it holds the access token and its expiry that the
// application gives it. Main thread only.
//
// Its web dialogs ("stream.publish", the feed dialog) open with their parameters and a delegate
// and show over the application (FeedDialog.h), where the person shares or cancels; the delegate
// hears Facebook's return link (with a query part naming the post when it was shared). Opening a
// dialog replaces one still on show, which then tells its delegate it did not complete, as does a
// dialog that has no screen to show over.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Secret.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/Value.h"

namespace facebook {

class FeedDialog;

// Hears how a web dialog ended. Optional methods.
class DialogDelegate {
public:
  virtual ~DialogDelegate() = default;
  virtual void dialogCompleteWithUrl(const std::string& url) {}
  virtual void dialogDidNotComplete() {}
};

class LegacyFacade {
public:
  explicit LegacyFacade(std::string appId) : appId_(std::move(appId)) {}

  const std::string& appId() const { return appId_; }
  const ns::Secret& accessToken() const { return accessToken_; }
  void setAccessToken(ns::Secret token) { accessToken_ = std::move(token); }
  std::optional<ns::WallTime> expirationDate() const { return expirationDate_; }
  void setExpirationDate(std::optional<ns::WallTime> date) { expirationDate_ = date; }

  // Opens the web dialog `action` with `params` (an object); the delegate is not owned.
  void dialog(std::string action, ns::Value params, std::weak_ptr<DialogDelegate> delegate);
  struct OpenDialog {
    std::string action;
    ns::Value params;
  };
  // The dialog on show, if any.
  std::optional<OpenDialog> openDialog() const;

  // A token is held and has not expired.
  bool isSessionValid() const;
  // True for the application's own Facebook links: the scheme "fb" and the application id,
  // optionally followed by a suffix of letters ("fb123://authorize", "fb123free://...").
  bool handleOpenURL(const std::string& url) const;

private:
  std::string appId_;
  ns::Secret accessToken_;
  std::optional<ns::WallTime> expirationDate_;
  std::shared_ptr<FeedDialog> dialogOnShow_;
};

}  // namespace facebook
