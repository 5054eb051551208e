/*
 * Answers the tracker's two GET paths with an empty plain-text body, whatever the query carries.
 */
#include "service/Tracker.h"

#include "service/Service.h"

namespace zarn::service {

void addTrackerRoutes(Service& service) {
  for (const char* path : {"/mbim", "/mbem"}) {
    service.route("GET", path, [](const Request&) { return Reply::text("", "text/plain"); });
  }
}

}  // namespace zarn::service
