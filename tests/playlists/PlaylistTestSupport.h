#pragma once
// Helpers for the playlist store's tests: the playlist file as a value, stored records, sign-in.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Secret.h"

namespace zarn::test {

// A video as a playlist holds it: its ISRC and a title made from it.
inline std::shared_ptr<Video> video(const std::string& isrc) {
  auto made = std::make_shared<Video>();
  made->setIsrc(isrc);
  made->setTitle("Video " + isrc);
  return made;
}

inline ns::Value record(const std::string& id, const std::string& title, std::vector<std::string> isrcs = {},
                        std::optional<std::string> description = std::nullopt) {
  ns::Value videos = ns::Value::array();
  for (const auto& isrc : isrcs) videos.push_back({{"isrc", isrc}, {"title", "Video " + isrc}, {"viewcount", 0}});
  ns::Value stored{{"id", id}, {"title", title}, {"videocount", isrcs.size()}, {"videos", videos}};
  if (description) stored["description"] = *description;
  return stored;
}

inline void writePlaylistFile(const ns::Value& contents) {
  ASSERT_TRUE(ns::writeFileAtomically(ZMPlaylistManager::playlistsFilePath(), *ns::propertyListXML(contents)));
}

// A file where the Documents folder should be: the playlist file can be neither read nor
// written from now on, as on a disk that refuses every write.
inline void blockPlaylistFile() {
  const auto documents = std::filesystem::path(ZMPlaylistManager::playlistsFilePath()).parent_path();
  std::filesystem::remove_all(documents);
  ASSERT_TRUE(ns::writeFileAtomically(documents, "not a folder"));
}

inline ns::Value playlistFile() {
  auto bytes = ns::readFile(ZMPlaylistManager::playlistsFilePath());
  if (!bytes) return nullptr;
  return ns::parsePropertyList(*bytes).value_or(ns::Value());
}

// The "id" of each entry of one list of the file.
inline std::vector<std::string> idsIn(const ns::Value& file, const std::string& key) {
  std::vector<std::string> ids;
  if (!file.is_object() || !file.contains(key)) return ids;
  for (const auto& entry : file[key]) ids.push_back(entry.value("id", ""));
  return ids;
}

inline std::vector<std::string> loadedTitles() {
  std::vector<std::string> titles;
  for (const auto& playlist : ZMPlaylistManager::defaultManager().mPlaylists()) titles.push_back(*playlist->title());
  return titles;
}

// The session of a fixture account, without the sign-in notification.
inline void holdSession(const std::string& token, const std::string& userID) {
  ZMSession::sharedInstance().writeSessionToken(ns::Secret(token), userID);
}

inline void holdFanSession() { holdSession("st-1001-9f2c", "1001"); }

}  // namespace zarn::test
