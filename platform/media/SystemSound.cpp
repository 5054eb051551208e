/*
 * Keeps a process-wide, mutex-guarded table from sound identifiers to play counts; nothing is
 * played. A count exists only between createSystemSound and disposeSystemSound, and playing or
 * reading any other identifier touches nothing.
 */
#include "platform/media/SystemSound.h"

#include <map>
#include <mutex>
#include <system_error>

namespace media {
namespace {

struct SoundTable {
  std::mutex mutex;
  std::map<SystemSoundID, int> playCounts;
  SystemSoundID lastId = 0;
};

SoundTable& table() {
  static SoundTable sounds;
  return sounds;
}

}  // namespace

SystemSoundID createSystemSound(const std::filesystem::path& file) {
  std::error_code error;
  // A missing path, a directory or a failed check all yield 0 and add no entry.
  if (!std::filesystem::is_regular_file(file, error)) return 0;
  auto& sounds = table();
  std::lock_guard lock(sounds.mutex);
  // Pre-incrementing from 0 makes the first identifier 1, so 0 is never handed out.
  const SystemSoundID id = ++sounds.lastId;
  sounds.playCounts[id] = 0;
  return id;
}

void playAlertSound(SystemSoundID sound) {
  auto& sounds = table();
  std::lock_guard lock(sounds.mutex);
  auto found = sounds.playCounts.find(sound);
  if (found != sounds.playCounts.end()) ++found->second;
}

void disposeSystemSound(SystemSoundID sound) {
  auto& sounds = table();
  std::lock_guard lock(sounds.mutex);
  sounds.playCounts.erase(sound);
}

int alertSoundPlayCount(SystemSoundID sound) {
  auto& sounds = table();
  std::lock_guard lock(sounds.mutex);
  auto found = sounds.playCounts.find(sound);
  return found == sounds.playCounts.end() ? 0 : found->second;
}

}  // namespace media
