#pragma once
// The video-event tracker as zarn-service plays it: GET "/mbim" (a player's instantiation) and
// GET "/mbem" (a batch of its events) answer 200 with an empty body. The records travel in the
// raw query, which the service records as sent; tests decode them from the recorded target.

namespace zarn::service {

class Service;

void addTrackerRoutes(Service& service);

}  // namespace zarn::service
