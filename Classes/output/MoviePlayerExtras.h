#pragma once
// The safe AirPlay switches every movie player offers (the platform's and the video-quality
// client's alike).

namespace media {
class MoviePlayerController;
}

namespace zarn {

// Allows or forbids playing on a wireless route.
void setAllowsAirPlaySafely(media::MoviePlayerController& player, bool allows);
// Whether the player's video plays on a wireless route now.
bool isAirPlayActive(const media::MoviePlayerController& player);
// Whether the platform posts the AirPlay-video-active notification: always.
bool isAirplayNotificationAvailable();

}  // namespace zarn
