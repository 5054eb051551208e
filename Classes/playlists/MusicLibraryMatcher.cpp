/*
 * Logs that matching the music library is not built; nothing else runs.
 */
#include "Classes/playlists/MusicLibraryMatcher.h"

#include "Classes/model/Artist.h"
#include "Classes/shell/NotBuiltYet.h"

void MusicLibraryMatcher::run() { zarn::logNotBuiltYet("MusicLibraryMatcher", "matching the music library"); }
