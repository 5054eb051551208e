/*
 * Keeps one process-wide matcher: musicLibraryMatcher returns whatever installMusicLibraryMatcher
 * last stored, which is null until the first install.
 */
#include "Classes/musiclibrary/MusicLibraryMatcherHolder.h"

#include "platform/foundation/Singleton.h"

namespace zarn {
namespace {

struct Holder {
  std::shared_ptr<MusicLibraryMatcher> matcher;
};

Holder& holder() {
  static ns::SingletonHolder<Holder> instance;
  return instance.get();
}

}  // namespace

std::shared_ptr<MusicLibraryMatcher> musicLibraryMatcher() { return holder().matcher; }

void installMusicLibraryMatcher(std::shared_ptr<MusicLibraryMatcher> matcher) { holder().matcher = std::move(matcher); }

}  // namespace zarn
