#pragma once
// Short alert sounds made from sound files. This headless platform has no audio output: a sound
// made from an existing file gets an identifier, and playing it is counted so callers can be
// checked. Identifier 0 is the empty slot: playing or disposing of it does nothing.

#include <cstdint>
#include <filesystem>

namespace media {

using SystemSoundID = std::uint32_t;

// 0 when the file does not exist.
SystemSoundID createSystemSound(const std::filesystem::path& file);
void playAlertSound(SystemSoundID sound);
void disposeSystemSound(SystemSoundID sound);
// How many times `sound` was played since it was made; 0 for an unknown or disposed identifier.
int alertSoundPlayCount(SystemSoundID sound);

}  // namespace media
