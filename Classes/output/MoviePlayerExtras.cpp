/*
 * Thin wrappers that forward to the platform movie player. The notification check answers true
 * without asking the platform.
 */
#include "Classes/output/MoviePlayerExtras.h"

#include "platform/media/MoviePlayerController.h"

namespace zarn {

void setAllowsAirPlaySafely(media::MoviePlayerController& player, bool allows) { player.setAllowsAirPlay(allows); }

bool isAirPlayActive(const media::MoviePlayerController& player) { return player.isAirPlayVideoActive(); }

bool isAirplayNotificationAvailable() { return true; }

}  // namespace zarn
