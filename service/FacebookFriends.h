#pragma once
// The user's Facebook friends and their public playlists, as zarn-service plays them.
//
// POST "/v1/user/getfacebookfriends.json": a form body with a non-empty "accessToken" (the
// Facebook token) and a known "X-ZARN-Session-Token" (a session the service issued, Sessions.h);
// otherwise {"success": false, "message"} with
// HTTP 400 or 401. It answers fixtures/v1/user/getfacebookfriends.json: friends on the service and
// others, one of them invited already and one without a name; a friend the token's profile has
// invited since shows "sent_invite" true. An invitation is a post on the friend's wall: POST
// "/<facebook id>/feed" (Graph's, with an "Authorization: Bearer" token; "/me/feed" is a post on
// one's own wall) answers {"id": "<poster>_<n>"}. fixtures/v1/user/getfacebookfriends/
// holds a reply with no friend on the service (none-on-service.json) and one with no friends at all
// (both-empty.json), for replaceFixture.
//
// GET "/v1/userplaylists/<user id>/list.json": a friend's public playlists, from
// fixtures/v1/userplaylists/<user id>/list.json (user 2001: playlists with a null and a text
// element among them; 2002: none); another id is HTTP 404. The session token must be known too.
// fixtures/v1/userplaylists/list/no-result.json is a reply without "result", for replaceFixture.
// The playlists of user 2001 are seeded in the user playlists' store, so that each one can be
// fetched with its videos (UserPlaylists.h).

namespace zarn::service {

class Service;

void addFacebookFriendRoutes(Service& service);

}  // namespace zarn::service
