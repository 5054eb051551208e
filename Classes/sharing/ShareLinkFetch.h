#pragma once
// The links a share needs before its texts can be made: a video's short link (and web page), a
// playlist's short link when it has no web page. A share asks the service for the missing ones
// once, through the asynchronous request layer, so that the main thread never waits for it; its
// texts then read what the item holds (ShareParameters.h).
//
//   if (!zarn::shareNeedsLinks(subject, activityType)) return send();
//   zarn::fetchShareLinks(subject, activityType, send);   // `send` runs on the main thread, links or not
//
// A fetch that fails leaves the item without the links: the share goes on with the host name,
// and is not asked again. A later share of the same item asks anew.

#include <functional>
#include <string_view>

#include "Classes/sharing/ShareParameters.h"

namespace zarn {

// Whether sharing `subject` to `activityType` (empty: the system share sheet) reads a link the
// item does not have yet and the service could give.
bool shareNeedsLinks(const ShareSubject& subject, std::string_view activityType);

// Asks the service for the links shareNeedsLinks finds missing, stores what comes in the item, and
// then calls `ready` once, on the main thread, whether the fetch worked or not; at once when
// nothing is missing.
void fetchShareLinks(const ShareSubject& subject, std::string_view activityType, std::function<void()> ready);

}  // namespace zarn
