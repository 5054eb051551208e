/*
 * Makes one process-wide store on first use; its constructor logs a notice naming that store.
 */
#include "Classes/playlists/ZMPlaylistManager.h"

#include "Classes/shell/NotBuiltYet.h"
#include "platform/foundation/Singleton.h"

ZMPlaylistManager::ZMPlaylistManager() { zarn::logNotBuiltYet("ZMPlaylistManager", "the playlist store"); }

ZMPlaylistManager& ZMPlaylistManager::defaultManager() {
  static ns::SingletonHolder<ZMPlaylistManager> holder;
  return holder.get();
}
