#pragma once
// One Facebook friend of the signed-in user, as the friends screen lists them: friends with an
// account of the service (with their service user id, through which their public playlists are
// fetched) and friends the user can invite. A plain object, not an entity.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"

namespace ui {
class Image;
}

class Playlist;

class FacebookFriend {
public:
  using Playlists = std::vector<std::shared_ptr<Playlist>>;

  // A friend with a Facebook id and a name; the flags are off and the rest absent.
  static std::shared_ptr<FacebookFriend> initWithId(std::optional<std::string> facebookId,
                                                    std::optional<std::string> name);

  // The profile picture on the Graph API host ("/<id>/picture"), and its large form. Absent
  // unless the Facebook id is digits only.
  std::optional<ns::URL> headshotUrl() const;
  std::optional<ns::URL> largeImageUrl() const;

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

  std::optional<std::string> name_;
  std::optional<std::string> facebookId_;
  std::shared_ptr<ui::Image> thumbnail_;
  bool invited_ = false;
  std::optional<std::string> zarnToken_;
  std::optional<std::string> zarnId_;
  Playlists playlists_;
};
