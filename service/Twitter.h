#pragma once
// The Twitter API as zarn-service plays it, for the application-only token and user timelines.
//
// - POST "/oauth2/token": "Authorization: Basic <Base64 of key:secret>" must name the settings
//   "twitterConsumerKey" and "twitterConsumerSecret", and the form body must hold
//   "grant_type=client_credentials"; the reply is fixtures/oauth2/token.json (the bearer token).
//   Otherwise HTTP 403 with Twitter's error object ({"errors": [{"code": 99 or 170, ...}]}).
//   fixtures/oauth2/token/ holds refused replies for Service::replaceFixture.
// - GET "/1.1/statuses/user_timeline.json?screen_name=&count=": "Authorization: Bearer <token>"
//   must carry the token of fixtures/oauth2/token.json, else HTTP 401 with error 89. The statuses
//   are fixtures/1.1/statuses/user_timeline/<screen name>.json, the first `count` of them; a screen
//   name Twitter would not accept, or one without a fixture, gives HTTP 404 with error 34.

namespace zarn::service {

class Service;

void addTwitterRoutes(Service& service);

}  // namespace zarn::service
