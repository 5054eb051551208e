#pragma once
// Small helpers shared by the player's files: its crash-report breadcrumbs and the readings of the
// video and playlist it reports with.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace zarn::player {

inline void breadcrumb(std::string text) { crash::Reporter::shared().leaveBreadcrumb(std::move(text)); }

// "<function> <line> : <text>", the form of the player's located breadcrumbs.
inline void breadcrumbAt(const char* function, int line, std::string_view text) {
  breadcrumb(fmt::format("{} {} : {}", function, line, text));
}

// The video's ISRC, or "" without a video or an ISRC.
inline std::string isrcOf(const std::shared_ptr<Video>& video) { return video && video->isrc() ? *video->isrc() : ""; }

inline std::optional<std::string> playlistTitle(const std::shared_ptr<Playlist>& playlist) {
  return playlist ? playlist->title() : std::nullopt;
}

// The count of the playlist's videos (0 without a playlist or a list).
inline std::int64_t videoCountOf(const std::shared_ptr<Playlist>& playlist) {
  const auto videos = playlist ? playlist->videos() : std::nullopt;
  return videos ? static_cast<std::int64_t>(videos->size()) : 0;
}

}  // namespace zarn::player
