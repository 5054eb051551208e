#pragma once
// The Last.fm web service as zarn-service plays it: POST "/2.0/" with a form body. It checks the
// API key and the request signature against the settings "lastFmApiKey" and "lastFmApiSecret",
// and answers "auth.getMobileSession" for the accounts in fixtures/private/lastfm-accounts.json (user name ->
// password), in Last.fm's JSON: {"session": {...}} or {"error": code, "message": text}.
// "track.updateNowPlaying" and "track.scrobble" need a session key this service handed out and
// answer {"nowplaying": ...} and {"scrobbles": ...}, echoing the track, artist, duration (and
// timestamp) received as Last.fm does ({"corrected": "0", "#text": value}); each accepted scrobble
// is announced (Service::announce) as "Last.fm scrobble recorded: "ARTIST" - "TRACK" at SECONDS".
// Every call is among the service's recorded requests (its form: Request::form()).
// Errors: 3 unknown method, 4 wrong user name or password, 6 missing parameter, 9 unknown session
// key, 10 bad API key, 13 bad signature.

namespace zarn::service {

class Service;

void addLastFmRoutes(Service& service);

}  // namespace zarn::service
