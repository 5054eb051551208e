#pragma once
// The user's playlists as zarn-service plays them. Each user's playlists are kept in memory for
// the life of the service (seeded from fixtures/v1/userplaylists/seed.json, user id -> records),
// so a playlist created by one run of the application is listed by the next, in the order the
// playlists were made. The user is the session of the "X-ZARN-Session-Token" header (any session
// the service issued, Sessions.h); another token gets HTTP 401 {"success": false, "message"}.
// Each video is kept with the catalogue's title, artist and picture (Catalogue.h).
//
// - GET /v1/userplaylists.json: "result" is the user's playlists, without their videos.
// - GET /v1/userplaylist/<id>.json: "result" is the playlist with its "videos", the caller's own or
//   another user's (public playlists, such as a friend's); unknown: HTTP 404.
// - PUT /v1/userplaylist.json?includePlaylist=true&title=&description=&isrcs=: a new playlist
//   (id "sp-<n>") whose videos are the ISRCs; "result" is its record. No title: HTTP 400. A
//   creation whose description one of the user's playlists carries answers that playlist as it
//   is and makes none (the application sends its own id of the playlist as the description, and
//   sends a creation again when the first one's reply came after its time-out).
// - POST /v1/userplaylist/<id>.json?title=&description=&isrcs=&append=: appends the ISRCs
//   ("true") or replaces the videos with them; title and description replace the playlist's.
// - DELETE /v1/userplaylist/<id>.json: {"success": true}.
// POST and DELETE of an unknown playlist answer {"success": false, "message"} with HTTP 200.
// - GET /v1/url/<type>/<id>.json: the links ("web_url", "short_url") of a video of the catalogue or
//   a playlist the service holds (a user's, or a programmed one of fixtures/v1/playlist/ and
//   fixtures/v2/playlist/); anything else, such as a playlist the application made on the device
//   alone, gets HTTP 404 {"success": false, "message"}.
// Faults are injected as on every route (Service::inject).

namespace zarn::service {

class Service;

void addUserPlaylistRoutes(Service& service);

}  // namespace zarn::service
