// The store's editing operations: the file first, then, while a user is signed in, the service.
#include "Classes/api/ZMRequest.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZMVideo.h"
#include "Classes/playliststore/PlaylistRequests.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/ZMUser.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"

namespace {

void call(const ZMPlaylistManager::Completion& completion, bool success, const std::optional<zarn::Error>& error,
          std::shared_ptr<ZMPlaylist> playlist) {
  if (completion) completion(success, error, std::move(playlist));
}

bool signedIn() { return ZMUser::currentUser().isLoggedIntoZARN(); }

void logReply(std::string_view label, const ns::Value& reply) {
  ns::logf(ns::LogLevel::Debug, "{}: {}", label, ns::redact::json(reply));
}

bool hasId(const Playlist& playlist) { return !playlist.playlistId().value_or("").empty(); }

}  // namespace

bool ZMPlaylistManager::saveAndReload(const std::shared_ptr<ZMPlaylist>& playlist, const Completion& localCompletion,
                                      Sent& sent) {
  sent = Sent{noteLocalEdit(*playlist), activeKey().value_or("")};
  const bool saved = savePlaylistLocally(playlist);
  if (saved) reload();
  call(localCompletion, saved, std::nullopt, playlist);
  return saved;
}

void ZMPlaylistManager::creationSent(const std::string& localId) {
  std::lock_guard lock(creationsMutex_);
  creationsUnderWay_.insert(localId);
}

void ZMPlaylistManager::creationEnded(const std::string& localId, const std::optional<std::string>& serviceId) {
  std::lock_guard lock(creationsMutex_);
  creationsUnderWay_.erase(localId);
  if (!serviceId) return;
  creationsAnswered_.insert(localId);
  if (!serviceId->empty()) creationsAnswered_.insert(*serviceId);
}

void ZMPlaylistManager::forgetAnsweredCreations() {
  std::lock_guard lock(creationsMutex_);
  creationsAnswered_.clear();
}

bool ZMPlaylistManager::isCreatedByAnEdit(const Playlist& playlist) {
  const auto id = playlist.playlistId().value_or("");
  std::lock_guard lock(creationsMutex_);
  return creationsUnderWay_.contains(id) || creationsAnswered_.contains(id);
}

void ZMPlaylistManager::adoptServiceRecord(const ns::Value& result, const std::shared_ptr<ZMPlaylist>& created,
                                           const Sent& sent, const Completion& remoteCompletion,
                                           std::string_view failureLog) {
  const auto localId = created->playlistId().value_or("");
  if (!result.is_object()) {
    creationEnded(localId, std::nullopt);
    ns::log(failureLog);
    call(remoteCompletion, false, std::nullopt, nullptr);
    return;
  }
  // The service's record carries the local id as its description, so it replaces the local one.
  auto served = ZMPlaylist::initFromDictionary(result);
  const ReplyApplied applied = applyReply(*served, *created, sent);
  creationEnded(localId, served->playlistId().value_or(""));
  if (applied == ReplyApplied::Gone && hasId(*served)) {
    // Removed on the device while it was being made: the service's copy goes too, or the next
    // synchronisation would bring it back.
    // An edit the service must get whatever screen is up: nobody holds it.
    playlistrequests::remove(*served->playlistId())
        ->startAsyncWithCompletion([](const ns::Value& reply) { logReply("remove a playlist return json", reply); },
                                   [](const zarn::Error&) {})
        .detach();
  }
  const bool saved = applied == ReplyApplied::Stored || applied == ReplyApplied::IdOnly;
  if (saved) reload();
  // Edits made while the creation was under way named the device's id, which the service refused:
  // the device's version goes over now that the playlist has the service's id.
  if (applied == ReplyApplied::IdOnly) syncAllPlaylists();
  call(remoteCompletion, saved, std::nullopt, served);
}

void ZMPlaylistManager::takeOverRefusedEdit() {
  ns::log("***ZMPlaylistManager: The service refused an edit; a synchronisation sends the device's version.");
  syncAllPlaylists();
}

void ZMPlaylistManager::sendCreation(const std::shared_ptr<ZMPlaylist>& created, const Sent& sent,
                                     Completion remoteCompletion, std::string_view failureLog) {
  const auto localId = created->playlistId().value_or("");
  auto self = shared_from_this();
  // An edit the service must get whatever screen is up: nobody holds it.
  playlistrequests::create(created->title().value_or(""), localId, getCommaSeparatedIsrcs(*created))
      ->startAsyncWithCompletion(
          [self, created, sent, remoteCompletion, failureLog](const ns::Value& result) {
            self->adoptServiceRecord(result, created, sent, remoteCompletion, failureLog);
          },
          [self, localId, remoteCompletion](const zarn::Error& error) {
            self->creationEnded(localId, std::nullopt);
            call(remoteCompletion, false, error, nullptr);
          })
      .detach();
}

namespace {

// A playlist the device could not keep is not made on the service: it would exist there alone,
// once per attempt.
bool refuseUnsavedCreate(bool saved, const ZMPlaylistManager::Completion& remoteCompletion) {
  if (saved) return false;
  ns::log("***ZMPlaylistManager: The new playlist could not be saved on the device; it is not sent.");
  call(remoteCompletion, false, std::nullopt, nullptr);
  return true;
}

}  // namespace

void ZMPlaylistManager::saveAndSendCreation(const std::shared_ptr<ZMPlaylist>& created, Completion localCompletion,
                                            Completion remoteCompletion, std::string_view failureLog) {
  // Known as under way before it is saved: a synchronisation that reads the new record leaves it
  // to this creation.
  const auto localId = created->playlistId().value_or("");
  const bool sending = signedIn();
  if (sending) creationSent(localId);
  Sent sent;
  const bool saved = saveAndReload(created, localCompletion, sent);
  if (!sending) return;
  if (refuseUnsavedCreate(saved, remoteCompletion)) {
    creationEnded(localId, std::nullopt);
    return;
  }
  sendCreation(created, sent, std::move(remoteCompletion), failureLog);
}

void ZMPlaylistManager::createNewPlaylistWithName(const std::string& title, const std::shared_ptr<Video>& video,
                                                  Completion localCompletion, Completion remoteCompletion) {
  ns::Value record{{"id", ns::uuidString()}, {"title", title}, {"videocount", 1}};
  if (video) {
    record["videos"] = ns::Value::array({video->toDictionary()});
    if (auto image = video->originalImageUrl()) record["image_url"] = *image;
  }
  auto playlist = ZMPlaylist::initFromDictionary(record);
  if (video) playlist->setImageUrl(video->originalImageUrl());
  saveAndSendCreation(playlist, std::move(localCompletion), std::move(remoteCompletion),
                      "***ZMPlaylistManager: Failed to create new playlist. The result is not an NSDictionary.");
}

void ZMPlaylistManager::createNewPlaylistWithPlaylist(const std::shared_ptr<Playlist>& playlist,
                                                      Completion localCompletion, Completion remoteCompletion) {
  if (!playlist) {
    call(localCompletion, false, std::nullopt, nullptr);
    return;
  }
  // A new playlist of the user: its own local id, so that it never replaces the playlist it was
  // copied from (a friend's, or one of the user's own).
  auto copy = ZMPlaylist::copyOf(*playlist);
  copy->setPlaylistId(ns::uuidString());
  saveAndSendCreation(
      copy, std::move(localCompletion), std::move(remoteCompletion),
      "***ZMPlaylistManager: Failed to push playlist to remote server. The result is not an NSDictionary.");
}

void ZMPlaylistManager::addVideo(const std::shared_ptr<Video>& video, const std::shared_ptr<Playlist>& playlist,
                                 Completion localCompletion, Completion remoteCompletion) {
  if (!video || !playlist) {
    call(localCompletion, false, std::nullopt, nullptr);
    return;
  }
  // The video goes after the videos stored now: the caller's record may be older (a sheet kept up
  // while another addition was saved), and saving it would drop what was added since.
  const auto stored = storedRecordOf(*playlist);
  auto edited = stored ? stored : ZMPlaylist::copyOf(*playlist);
  const std::int64_t count = edited->videos() ? edited->videoCount() + 1 : 1;
  auto videos = edited->videos().value_or(Playlist::Videos{});
  videos.push_back(video);
  edited->setVideos(std::move(videos));
  // The count can exceed the videos held, for a playlist whose videos were never fetched.
  edited->setVideoCount(count);
  Sent sent;
  saveAndReload(edited, localCompletion, sent);
  if (!signedIn()) return;
  if (!hasId(*edited)) {
    ns::log("***ZMPlaylistManager: Failed to add video to playlist. Playlist id is nil or empty!");
    call(remoteCompletion, false, std::nullopt, edited);
    return;
  }

  auto self = shared_from_this();
  auto request = playlistrequests::update(*edited, video->isrc().value_or(""), true);
  // An edit the service must get whatever screen is up: nobody holds it.
  request
      ->startAsyncWithCompletion(
          [self, edited, sent, remoteCompletion](const ns::Value& reply) {
            if (!reply.is_object()) {
              ns::log("***ZMPlaylistManager: Failed to add video to playlist. The result is not an NSDictionary.");
              call(remoteCompletion, false, std::nullopt, nullptr);
              return;
            }
            const bool success = ns::boolForKey(reply, "success");
            auto served = success ? ZMPlaylist::initFromDictionary(reply.value("result", ns::Value())) : nullptr;
            if (served) {
              const ReplyApplied applied = self->applyReply(*served, *edited, sent);
              if (applied == ReplyApplied::Stored || applied == ReplyApplied::IdOnly) self->reload();
            }
            logReply("add video response", reply);
            if (!success) self->takeOverRefusedEdit();
            call(remoteCompletion, success, std::nullopt, edited);
          },
          [edited, remoteCompletion](const zarn::Error& error) { call(remoteCompletion, false, error, edited); })
      .detach();
}

void ZMPlaylistManager::updatePlaylist(const std::shared_ptr<Playlist>& playlist, Completion localCompletion,
                                       Completion remoteCompletion) {
  if (!playlist) {
    call(localCompletion, false, std::nullopt, nullptr);
    return;
  }
  auto edited = ZMPlaylist::copyOf(*playlist);
  Sent sent;
  saveAndReload(edited, localCompletion, sent);
  if (!signedIn()) return;
  if (!hasId(*edited)) {
    ns::log("***ZMPlaylistManager: Failed to update playlist. Playlist id is nil or empty!");
    call(remoteCompletion, false, std::nullopt, edited);
    return;
  }

  // An edit the service must get whatever screen is up: nobody holds it.
  playlistrequests::update(*edited, getCommaSeparatedIsrcs(*edited), false)
      ->startAsyncWithCompletion(
          [self = shared_from_this(), edited, remoteCompletion](const ns::Value& reply) {
            logReply("update playlist return value", reply);
            const bool success = reply.is_object() && ns::boolForKey(reply, "success");
            if (reply.is_object() && !success) self->takeOverRefusedEdit();
            call(remoteCompletion, success, std::nullopt, edited);
          },
          [edited, remoteCompletion](const zarn::Error& error) { call(remoteCompletion, false, error, edited); })
      .detach();
}

void ZMPlaylistManager::removePlaylist(const std::shared_ptr<Playlist>& playlist, Completion localCompletion,
                                       Completion remoteCompletion) {
  if (playlist) noteLocalEdit(*playlist);
  const bool deleted = deletePlaylistLocally(playlist);
  if (deleted) reload();
  call(localCompletion, deleted, std::nullopt, nullptr);
  if (!playlist || !signedIn()) return;
  if (!hasId(*playlist)) {
    ns::log("***ZMPlaylistManager: Failed to remove playlist. Playlist id is nil or empty!");
    call(remoteCompletion, false, std::nullopt, nullptr);
    return;
  }

  // An edit the service must get whatever screen is up: nobody holds it.
  playlistrequests::remove(playlist->playlistId().value_or(""))
      ->startAsyncWithCompletion(
          [remoteCompletion](const ns::Value& reply) {
            logReply("remove a playlist return json", reply);
            if (auto refusal = playlistrequests::refusal(reply)) {
              call(remoteCompletion, false, refusal, nullptr);
              return;
            }
            call(remoteCompletion, true, std::nullopt, nullptr);
          },
          [remoteCompletion](const zarn::Error& error) { call(remoteCompletion, false, error, nullptr); })
      .detach();
}

void ZMPlaylistManager::syncPlaylistWithRemoteServer(const std::shared_ptr<Playlist>& playlist, Completion completion) {
  if (!playlist) {
    call(completion, false, std::nullopt, nullptr);
    return;
  }
  auto refreshed = ZMPlaylist::copyOf(*playlist);
  const Sent sent = currentEdit();
  auto self = shared_from_this();
  // An edit the service must get whatever screen is up: nobody holds it.
  playlistrequests::fetch(refreshed->playlistId().value_or(""))
      ->startAsyncWithCompletion(
          [self, refreshed, sent, completion](const ns::Value& result) {
            auto videos = playlistrequests::videosOf(
                result,
                "***ZMPlaylistManager: Failed to sync playlist with remote server. Result is not an "
                "NSDictionary.",
                "***ZMPlaylistManager: Failed to sync playlist with remote server. Value for videos key is not an "
                "NSArray!");
            if (!videos) {
              call(completion, false, std::nullopt, nullptr);
              return;
            }
            refreshed->setVideos(std::move(*videos));
            const ReplyApplied applied = self->applyReply(*refreshed, *refreshed, sent);
            if (applied == ReplyApplied::Stored) self->reload();
            call(completion, true, std::nullopt, refreshed);
          },
          [completion](const zarn::Error& error) { call(completion, false, error, nullptr); })
      .detach();
}
