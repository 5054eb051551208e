#pragma once
// Notifications the player posts for the rest of the application.

#include <string_view>

// A single video ended: the menu container pushes the post-video screen. The attachment is the
// std::shared_ptr<Video> that ended; the userInfo holds kVideoSessionType, the playback session type
// as a number (100 by video, 101 by artist, 102 by genre).
inline constexpr std::string_view kPostVideoNOtification = "kPostVideoNOtification";
inline constexpr std::string_view kVideo = "kVideo";
inline constexpr std::string_view kVideoSessionType = "kVideoSessionType";

// The player's view has disappeared (the sender is the player). Nothing in the application listens.
inline constexpr std::string_view kMovieViewDidDisappearNotification = "kMovieViewDidDisappearNotification";
