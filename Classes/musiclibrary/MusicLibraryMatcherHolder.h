#pragma once
// Where the screens find the launch's music-library matcher: the application installs it once the
// start-up authentication is done, and the matches and settings screens ask here whenever they
// have none, so a screen made before the matcher existed finds it later. Main thread only; reset
// with the singletons.

#include <memory>

class MusicLibraryMatcher;

namespace zarn {

std::shared_ptr<MusicLibraryMatcher> musicLibraryMatcher();
void installMusicLibraryMatcher(std::shared_ptr<MusicLibraryMatcher> matcher);

}  // namespace zarn
