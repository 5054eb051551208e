/*
 * Builds the two friends requests and turns their replies into lists of entities. facebookFriends
 * and friendPlaylists only configure a request; the caller sets its callbacks and starts it.
 * friendsOf and playlistsOf read the matching replies. Each entry goes to zarn::entitiesOf
 * together with a reading struct from the anonymous namespace, whose static initFromDictionary
 * builds one entity from one dictionary.
 */
#include "Classes/playlists/FriendRequests.h"

#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/playliststore/ZMPlaylist.h"
#include "Classes/session/FacebookFriend.h"
#include "platform/foundation/URL.h"

namespace friendrequests {

namespace {

// What entitiesOf makes of each entry of the two groups.
template <bool kOnService>
struct FriendReading {
  // The template flag picks the group: only friends on the service carry a "zarn_id", so only that
  // instantiation reads one into the friend.
  static std::shared_ptr<FacebookFriend> initFromDictionary(const ns::Value& entry) {
    auto person = FacebookFriend::initWithId(ns::stringForKey(entry, "facebook_id"), ns::stringForKey(entry, "name"));
    if (kOnService) person->setZarnId(ns::stringForKey(entry, "zarn_id"));
    const ns::Value* invited = ns::member(entry, "sent_invite");
    // A missing "sent_invite" key counts as not invited, the same as a false value.
    person->setInvited(invited && ns::boolValue(*invited));
    return person;
  }
};

struct SharedPlaylistReading {
  static std::shared_ptr<ZMPlaylist> initFromDictionary(const ns::Value& entry) {
    return ZMPlaylist::initFromDictionary(entry, Playlist::kTypeShared);
  }
};

}  // namespace

std::shared_ptr<ZarnRequest> facebookFriends(const ns::Secret& facebookAccessToken) {
  auto request = ZarnRequest::requestWithRelativeUrl("/v1/user/getfacebookfriends.json?");
  request->setRequireSessionToken(true);
  request->setPostDataEncoding(ZarnRequest::kFormEncoding);
  request->setHttpVerb("POST");
  // The secret is revealed only here, into the form body of the POST.
  request->setPostData(ns::Value{{"accessToken", facebookAccessToken.reveal()}});
  return request;
}

FacebookFriends friendsOf(const ns::Value& result) {
  FacebookFriends friends;
  if (const ns::Value* onService = ns::member(result, "friends_on_zarn")) {
    // The instantiation with true reads the user ids of the group on the service; the other group
    // is read without them.
    friends.onService = zarn::entitiesOf<FriendReading<true>, FacebookFriend>(*onService);
  }
  if (const ns::Value* others = ns::member(result, "friends_not_on_zarn")) {
    friends.others = zarn::entitiesOf<FriendReading<false>, FacebookFriend>(*others);
  }
  return friends;
}

std::shared_ptr<ZMRequest> friendPlaylists(const std::string& zarnId) {
  auto request = ZMRequest::requestWithRelativeURL(
      ns::UrlBuilder("/v1/userplaylists").segment(zarnId).path("/list.json").string());
  request->setAddSessionToken(true);
  request->setReturnFullResultInSuccessBlock(true);
  return request;
}

std::vector<std::shared_ptr<ZMPlaylist>> playlistsOf(const ns::Value& reply) {
  // A reply that is not an object is handled like one without "result", giving an empty list.
  const ns::Value* result = reply.is_object() ? ns::member(reply, "result") : nullptr;
  if (!result) return {};
  return zarn::entitiesOf<SharedPlaylistReading, ZMPlaylist>(*result);
}

}  // namespace friendrequests
