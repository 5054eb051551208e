#pragma once
// The ad server as zarn-service plays it: GET "/ad/p/1" with the ad client's query (nw, prof,
// mode, csid, caid, kv, tslot, nslot, ...) answers the client's JSON form of slots, built from
// fixtures/ad/p/1.json:
// - a request with a video asset ("caid") gets the fixture's pre-roll ads: in one slot under each
//   temporal slot it asked for ("tslot"), or, asking none, in the fixture's own pre-roll slots;
// - every display slot asked for ("nslot=<custom id>,<w>x<h>") gets one slot of that custom id
//   holding the fixture's banner ad.
// A request without a network id ("nw") answers 400. Tests replace the route to script answers.

namespace zarn::service {

class Service;

void addAdServerRoutes(Service& service);

}  // namespace zarn::service
