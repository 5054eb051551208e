#pragma once
// The web API of the friends screens: the user's Facebook friends, split by whether they have an
// account of the service, and the public playlists of one friend who has.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Secret.h"
#include "platform/foundation/Value.h"

class FacebookFriend;
class ZMPlaylist;
class ZMRequest;
class ZarnRequest;

namespace friendrequests {

// POST the friends of the Facebook user: a form body with the Facebook access token, the session
// token, the secure base (both tokens are secrets). The result is the dictionary friendsOf reads.
std::shared_ptr<ZarnRequest> facebookFriends(const ns::Secret& facebookAccessToken);

struct FacebookFriends {
  // Friends with an account of the service (each with its user id), in the reply's order.
  std::vector<std::shared_ptr<FacebookFriend>> onService;
  // The others, in the reply's order.
  std::vector<std::shared_ptr<FacebookFriend>> others;
};
// The two groups of a friends result ("friends_on_zarn", "friends_not_on_zarn"); entries that are
// not dictionaries are skipped, a missing group is empty.
FacebookFriends friendsOf(const ns::Value& result);

// GET the public playlists of the service user `zarnId`, with the session token; the whole reply
// is handed over.
std::shared_ptr<ZMRequest> friendPlaylists(const std::string& zarnId);
// The playlists of a whole reply's "result", as shared playlists (type 3), in order; a reply
// without a "result" array, and entries that are not dictionaries, give none.
std::vector<std::shared_ptr<ZMPlaylist>> playlistsOf(const ns::Value& reply);

}  // namespace friendrequests
