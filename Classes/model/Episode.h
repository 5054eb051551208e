#pragma once
// One episode of a produced show: it plays a playlist (by id) or a single video (by ISRC).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/model/EntityBase.h"

class Episode : public EntityBase {
public:
  // An episode, whose `imageUrl` is the record's unsized "mobile_image_url", else
  // "thumbnail_image_url", else "image_url".
  static std::shared_ptr<Episode> initFromDictionary(const ns::Value& dictionary);

  const std::optional<std::string>& id() const { return id_; }
  void setId(std::optional<std::string> v) { id_ = std::move(v); }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  std::int64_t videoCount() const { return videoCount_; }
  void setVideoCount(std::int64_t v) { videoCount_ = v; }
  const std::optional<std::string>& thumbnailImageUrl() const { return thumbnailImageUrl_; }
  void setThumbnailImageUrl(std::optional<std::string> v) { thumbnailImageUrl_ = std::move(v); }
  // "playlist_id", else "playlist".
  const std::optional<std::string>& playlistId() const { return playlistId_; }
  void setPlaylistId(std::optional<std::string> v) { playlistId_ = std::move(v); }
  // The single video of an episode without playlist.
  const std::optional<std::string>& isrc() const { return isrc_; }
  void setIsrc(std::optional<std::string> v) { isrc_ = std::move(v); }

protected:
  bool initWithDictionary(const ns::Value& dictionary);

private:
  std::optional<std::string> id_;
  std::optional<std::string> title_;
  std::int64_t videoCount_ = 0;
  std::optional<std::string> thumbnailImageUrl_;
  std::optional<std::string> playlistId_;
  std::optional<std::string> isrc_;
};
