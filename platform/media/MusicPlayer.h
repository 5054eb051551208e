#pragma once
// The application's music player, as far as the application reads it: its output volume. Nothing
// is played; tests and the device shell set the volume. Main thread only.

namespace media {

class MusicPlayer {
public:
  static MusicPlayer& applicationMusicPlayer();

  // From 0.0 (silent) to 1.0 (full); 1.0 at first.
  float volume() const { return volume_; }
  void setVolume(float volume);

private:
  float volume_ = 1.0F;
};

}  // namespace media
