#pragma once
// The web API of the user's playlists, in one place for the editing operations and the full
// synchronisation. Every request carries the session-token header and no body: the values travel
// in the path and query, each one escaped on its own.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/api/ZarnError.h"
#include "Classes/model/Playlist.h"
#include "platform/foundation/Value.h"

class ZMRequest;

namespace playlistrequests {

// GET the user's playlists; the result is an array of playlist records.
std::shared_ptr<ZMRequest> list();
// GET one playlist; the result is its record with "videos".
std::shared_ptr<ZMRequest> fetch(const std::string& id);
// PUT a new playlist; `description` carries the device's id of it. The result is its record.
std::shared_ptr<ZMRequest> create(const std::string& title, const std::string& description, const std::string& isrcs);
// POST the ISRCs to the playlist, appended or replacing its videos; its title and description
// replace the service's. The whole reply is handed over.
std::shared_ptr<ZMRequest> update(const Playlist& playlist, const std::string& isrcs, bool append);
// DELETE one playlist; the whole reply is handed over.
std::shared_ptr<ZMRequest> remove(const std::string& id);

// An explicit "success": false in a whole reply, as an error carrying the reply's "message".
std::optional<zarn::Error> refusal(const ns::Value& reply);
// The videos of a playlist record: null, with `notDictionaryLog` or `notArrayLog` logged, when the
// result is no dictionary or its "videos" no array. Entries that are not dictionaries are skipped.
std::optional<Playlist::Videos> videosOf(const ns::Value& result, std::string_view notDictionaryLog,
                                         std::string_view notArrayLog);

}  // namespace playlistrequests
