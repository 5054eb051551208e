/*
 * Holds the process-wide music player and keeps its volume within 0.0 to 1.0: setVolume(1.5)
 * stores 1.0.
 */
#include "platform/media/MusicPlayer.h"

#include <algorithm>

#include "platform/foundation/Singleton.h"

namespace media {

MusicPlayer& MusicPlayer::applicationMusicPlayer() {
  static ns::SingletonHolder<MusicPlayer> holder;
  return holder.get();
}

void MusicPlayer::setVolume(float volume) { volume_ = std::clamp(volume, 0.0F, 1.0F); }

}  // namespace media
