#include "Classes/playlists/MusicLibraryMatcher.h"

#include "Classes/core/Artist.h"
#include "Classes/shell/NotBuiltYet.h"

void MusicLibraryMatcher::run() { zarn::logNotBuiltYet("MusicLibraryMatcher", "matching the music library"); }
