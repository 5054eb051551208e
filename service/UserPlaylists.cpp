/*
 * Keeps each user's playlists as JSON records in one in-memory store, seeded once from a fixture
 * and shared by every playlist route. Each user route goes through forUser, which resolves the
 * session, takes the store's lock and hands the caller's array to the route's logic, so one
 * request's reads and changes never interleave with another's. Created and changed playlists get
 * their videos from the catalogue by ISRC, and answers add a computed videocount. The link route
 * checks the id, then asks the catalogue, or the store and playlist fixtures, whether the item is
 * held.
 */
#include "service/UserPlaylists.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "platform/foundation/JSON.h"
#include "service/Catalogue.h"
#include "service/Service.h"
#include "service/Sessions.h"

namespace zarn::service {

namespace {

// The mutex guards both the map and nextId; nextId counts across all users, so two creations never
// get the same id in one run.
struct Store {
  std::mutex mutex;
  std::map<std::string, ns::Value> playlistsByUser;  // user id -> array of records
  int nextId = 1;
};

ns::Value readObject(const Service& service, std::string_view file) {
  // A missing, unparsable or non-object fixture gives an empty object.
  const auto parsed = ns::readJSON(service.readFixture(file).value_or(""));
  return parsed && parsed.value.is_object() ? parsed.value : ns::Value::object();
}

std::shared_ptr<Store> seededStore(const Service& service) {
  auto store = std::make_shared<Store>();
  const ns::Value seed = readObject(service, "v1/userplaylists/seed.json");
  for (const auto& [user, playlists] : seed.items()) {
    // Users whose value is not an array are skipped.
    if (playlists.is_array()) store->playlistsByUser[user] = playlists;
  }
  return store;
}

// The entries of the ISRCs, as the catalogue records them: title, artist, picture. An ISRC the
// catalogue does not hold keeps the bare entry a client could show ("Video <isrc>").
ns::Value videosFrom(const Catalogue& catalogue, const std::string& isrcs) {
  ns::Value videos = ns::Value::array();
  std::stringstream list(isrcs);
  std::string isrc;
  // Splits on commas and skips empty pieces, so "A,,B," yields the entries of A and B only.
  while (std::getline(list, isrc, ',')) {
    if (isrc.empty()) continue;
    const auto record = catalogue.video(isrc);
    if (!record) {
      // A bare entry has no image_url, artists_main or main_artist_name.
      videos.push_back({{"isrc", isrc}, {"title", "Video " + isrc}, {"viewcount", 0}});
      continue;
    }
    ns::Value entry = {{"isrc", isrc},
                       {"title", record->value("title", "")},
                       {"image_url", record->value("image_url", "")},
                       {"viewcount", record->value("viewcount", 0)},
                       {"artists_main", record->value("artists_main", ns::Value::array())}};
    const auto& artists = entry["artists_main"];
    // main_artist_name is set only when the first listed artist is an object.
    if (!artists.empty() && artists[0].is_object()) entry["main_artist_name"] = artists[0].value("name", "");
    videos.push_back(std::move(entry));
  }
  return videos;
}

ns::Value withCount(ns::Value record) {
  // A record without videos counts 0; the record is taken by value, so the stored one never gains
  // videocount.
  record["videocount"] = record.value("videos", ns::Value::array()).size();
  return record;
}

Reply success(const ns::Value& result) { return Reply::json({{"success", true}, {"result", result}}); }

// Runs `answer` with the caller's playlists, under the store's lock.
Handler forUser(const Service& service, std::shared_ptr<Store> store,
                std::function<Reply(const Request&, ns::Value&, Store&)> answer) {
  return [&service, store, answer](const Request& request) {
    // The session is resolved before locking, so an unknown caller is refused without waiting on
    // other requests.
    const auto user = service.sessions().userOf(request);
    if (!user) return Reply::failure("Unknown session.", 401);
    std::lock_guard lock(store->mutex);
    // operator[] makes an entry for a user with no playlists yet, and a value that is not an array
    // is replaced by an empty one, so each answer function gets an array.
    ns::Value& playlists = store->playlistsByUser[*user];
    if (!playlists.is_array()) playlists = ns::Value::array();
    // The lock is held for the whole answer, so an answer function must not call anything that
    // takes the store's lock again, such as holdsPlaylist.
    return answer(request, playlists, *store);
  };
}

// The returned pointer points into the array and stays valid only while the lock is held and the
// array is unchanged.
ns::Value* find(ns::Value& playlists, const std::string& id) {
  for (auto& record : playlists) {
    if (record.value("id", "") == id) return &record;
  }
  return nullptr;
}

const ns::Value* findByDescription(const ns::Value& playlists, const std::string& description) {
  for (const auto& record : playlists) {
    if (record.value("description", "") == description) return &record;
  }
  return nullptr;
}

// Whether the service holds the playlist: a user's (any user's), or a programmed one.
bool holdsPlaylist(const Service& service, Store& store, const std::string& id) {
  {
    // The lock is released before the fixture reads; the caller must not already hold it.
    std::lock_guard lock(store.mutex);
    for (auto& [user, playlists] : store.playlistsByUser) {
      if (find(playlists, id)) return true;
    }
  }
  return service.readFixture("v1/playlist/" + id + ".json") || service.readFixture("v2/playlist/" + id + ".json");
}

// Ids of the link route: letters, digits, "-" and "_" only.
bool isLinkId(const std::string& id) {
  // The id goes into fixture paths and links, so only these plain characters are accepted.
  return !id.empty() &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

}  // namespace

void addUserPlaylistRoutes(Service& service) {
  // Seeded once here; every handler captures the same shared store, which lives as long as the
  // routes holding it.
  auto store = seededStore(service);
  const Catalogue& catalogue = service.catalogue();

  service.route("GET", "/v1/userplaylists.json",
                forUser(service, store, [](const Request&, ns::Value& playlists, Store&) {
                  ns::Value listed = ns::Value::array();
                  for (const auto& record : playlists) {
                    ns::Value summary = withCount(record);
                    summary.erase("videos");
                    listed.push_back(std::move(summary));
                  }
                  return success(listed);
                }));

  service.route("GET", "/v1/userplaylist/:id.json",
                forUser(service, store, [](const Request& r, ns::Value& playlists, Store& s) {
                  // The caller's own list is searched first; the loop then searches every user's
                  // list, the caller's included, all under the lock forUser holds.
                  const std::string id = r.params.at("id");
                  const ns::Value* record = find(playlists, id);
                  // Another user's playlist is public: a friend's, opened from the friend's list.
                  for (auto it = s.playlistsByUser.begin(); !record && it != s.playlistsByUser.end(); ++it) {
                    record = find(it->second, id);
                  }
                  return record ? success(withCount(*record)) : Reply::failure("Playlist not found.", 404);
                }));

  service.route(
      "PUT", "/v1/userplaylist.json",
      forUser(service, store, [&catalogue](const Request& r, ns::Value& playlists, Store& s) {
        const auto title = r.query("title");
        // An absent or empty title is refused before any lookup, and no id is used up.
        if (!title || title->empty()) return Reply::failure("A title is required.", 400);
        const std::string description = r.query("description").value_or("");
        // The application sends its own id of the playlist as the description, so a creation sent
        // again (when the first one's reply came too late) finds the playlist the first one made.
        if (const ns::Value* made = description.empty() ? nullptr : findByDescription(playlists, description)) {
          return success(withCount(*made));
        }
        const ns::Value videos = videosFrom(catalogue, r.query("isrcs").value_or(""));
        // The counter advances only when a playlist is made: the first creation in a run is sp-1,
        // the next sp-2.
        ns::Value record{{"id", "sp-" + std::to_string(s.nextId++)},
                         {"title", *title},
                         {"description", description},
                         {"image_url", ""},
                         {"videos", videos}};
        // A copy is appended at the end, so the listing keeps creation order.
        playlists.push_back(record);
        return success(withCount(record));
      }));

  service.route("POST", "/v1/userplaylist/:id.json",
                forUser(service, store, [&catalogue](const Request& r, ns::Value& playlists, Store&) {
                  ns::Value* record = find(playlists, r.params.at("id"));
                  // Only the caller's own playlists can be changed here, and an unknown id answers
                  // HTTP 200.
                  if (!record) return Reply::failure("Playlist not found.", 200);
                  ns::Value added = videosFrom(catalogue, r.query("isrcs").value_or(""));
                  // An empty title keeps the old one, but a description that is present replaces
                  // the old one even when empty.
                  if (auto title = r.query("title"); title && !title->empty()) (*record)["title"] = *title;
                  if (auto description = r.query("description")) (*record)["description"] = *description;
                  // Anything but exactly true replaces the videos, so a request with neither isrcs
                  // nor append empties the playlist.
                  if (r.query("append").value_or("false") == "true") {
                    for (auto& video : added) (*record)["videos"].push_back(std::move(video));
                  } else {
                    (*record)["videos"] = std::move(added);
                  }
                  return success(withCount(*record));
                }));

  service.route("DELETE", "/v1/userplaylist/:id.json",
                forUser(service, store, [](const Request& r, ns::Value& playlists, Store&) {
                  const std::string id = r.params.at("id");
                  const auto before = playlists.size();
                  ns::Value kept = ns::Value::array();
                  for (auto& record : playlists) {
                    // Every record with the id is dropped; an unchanged size means none matched.
                    if (record.value("id", "") != id) kept.push_back(std::move(record));
                  }
                  playlists = std::move(kept);
                  if (playlists.size() == before) return Reply::failure("Playlist not found.", 200);
                  return Reply::json({{"success", true}});
                }));

  // The web page and short link of a video or playlist the service holds; anything else is not found.
  service.route("GET", "/v1/url/:type/:id.json", [&service, store](const Request& request) {
    const std::string type = request.params.at("type");
    const std::string id = request.params.at("id");
    // The id check comes first, so an id with other characters never reaches the catalogue or the
    // fixture paths; a type other than video or playlist is not found.
    const bool held = isLinkId(id) && ((type == "video" && service.catalogue().video(id)) ||
                                       (type == "playlist" && holdsPlaylist(service, *store, id)));
    if (!held) return Reply::failure("The service holds no " + type + " " + id + ".", 404);
    // The short link's path is the type's first letter followed by the id: type playlist with id
    // sp-3 gives psp-3.
    return Reply::json({{"success", true},
                        {"result",
                         {{"web_url", "https://www.zarn.com/" + type + "/" + id},
                          {"short_url", "https://zarn.ly/" + type.substr(0, 1) + id}}}});
  });
}

}  // namespace zarn::service
