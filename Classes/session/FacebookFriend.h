#pragma once
// One Facebook friend of the signed-in user, as the friends screen lists them: friends with an
// account of the service (with their service user id, through which their public playlists are
// fetched) and friends the user can invite. A plain object, not an entity.
//
// It also carries a square-avatar loader: the friend's Facebook profile picture cropped to the
// square Facebook gives for it, kept in ZMFacebookImageCache under "profile_square_image_<id>" and
// in Documents/images/<id>_square.jpg. getSquareProfileImage gives the avatar from memory or from
// the file, else starts one crop query to the Graph host (none while one is running) and gives
// nothing; the reply (handleResponseAsync) starts the picture's download (http or https only) on
// the network thread, so that no worker waits for it, and a global queue then decodes it under the
// image cache's rules, crops it, encodes it as JPEG at full quality, caches it, writes the file
// atomically and posts kFacebookSquareImageReadyNotification (sender: the friend; attachment: the
// Facebook id as std::string). Only a digits-only Facebook id is ever sent or becomes a file name.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace ui {
class Image;
}

class Playlist;

inline constexpr std::string_view kFacebookSquareImageReadyNotification = "kFacebookSquareImageReadyNotification";

class FacebookFriend : public std::enable_shared_from_this<FacebookFriend> {
public:
  using Playlists = std::vector<std::shared_ptr<Playlist>>;

  // A friend with a Facebook id and a name; the flags are off and the rest absent.
  static std::shared_ptr<FacebookFriend> initWithId(std::optional<std::string> facebookId,
                                                    std::optional<std::string> name);

  // The profile picture on the Graph API host ("/<id>/picture"), and its large form. Absent
  // unless the Facebook id is digits only.
  std::optional<ns::URL> headshotUrl() const;
  std::optional<ns::URL> largeImageUrl() const;

  // The cropped square avatar from memory or from its file; nothing while it is being fetched.
  std::shared_ptr<ui::Image> getSquareProfileImage();
  // The avatar file's URL ("file://<path>") when the file exists; otherwise nothing, fetching it as
  // getSquareProfileImage does.
  std::optional<ns::URL> getSquareImageUrl();
  // Checks a crop-query reply and starts the download of the picture it names; the avatar is
  // stored and announced once the picture has come.
  void handleResponseAsync(const ns::Value& reply);

  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }
  const std::optional<std::string>& facebookId() const { return facebookId_; }
  void setFacebookId(std::optional<std::string> v) { facebookId_ = std::move(v); }
  // The avatar, set by the friends screen.
  const std::shared_ptr<ui::Image>& thumbnail() const { return thumbnail_; }
  void setThumbnail(std::shared_ptr<ui::Image> v) { thumbnail_ = std::move(v); }
  // The user has sent this friend an invitation.
  bool invited() const { return invited_; }
  void setInvited(bool v) { invited_ = v; }
  const std::optional<std::string>& zarnToken() const { return zarnToken_; }
  void setZarnToken(std::optional<std::string> v) { zarnToken_ = std::move(v); }
  // The friend's service user id; present only for friends with an account.
  const std::optional<std::string>& zarnId() const { return zarnId_; }
  void setZarnId(std::optional<std::string> v) { zarnId_ = std::move(v); }
  // The friend's public playlists, set by the friends' playlists screen.
  const Playlists& playlists() const { return playlists_; }
  void setPlaylists(Playlists v) { playlists_ = std::move(v); }

  // A Facebook id is a user number: digits only. Anything else never reaches a path or a query.
  static bool isValidFacebookId(const std::optional<std::string>& facebookId);

private:
  std::optional<ns::URL> pictureUrl(bool large) const;
  std::string squareImageCacheKey() const;
  // Documents/images/<id>_square.jpg, making the folder when missing; logs the path.
  ns::Path prepareSquareImagePath() const;
  // Crops the downloaded picture to the square, caches it, writes the file and posts the ready
  // notification; on a global queue.
  void storeSquare(const std::string& pictureBytes, std::int64_t left, std::int64_t top, std::int64_t width,
                   std::int64_t height);
  // Starts the crop query unless one is running.
  void requestSquareImage();

  std::optional<std::string> name_;
  std::optional<std::string> facebookId_;
  std::shared_ptr<ui::Image> thumbnail_;
  bool invited_ = false;
  std::optional<std::string> zarnToken_;
  std::optional<std::string> zarnId_;
  Playlists playlists_;
  // An avatar request is running: set on the caller's thread, cleared on the main thread.
  std::atomic<bool> isRequesting_{false};
};
