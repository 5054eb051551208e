/*
 * Splits factoid text into lines with leading white space dropped. It caches the bundle file's
 * list behind a mutex, so racing first calls read the file once.
 */
#include "Classes/player/Factoids.h"

#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Singleton.h"

namespace zarn {

namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

struct HeldFactoids {
  std::mutex mutex;
  std::shared_ptr<const FactoidList> list;
};

HeldFactoids& held() {
  static ns::SingletonHolder<HeldFactoids> holder;
  return holder.get();
}

}  // namespace

// For "  a,b\n\n c\r\n" the loop skips two spaces and takes "a,b". It then skips the blank line
// and the space and takes "c\r": trailing characters are kept.
FactoidList parseFactoids(std::string_view text) {
  FactoidList factoids;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && isSkipped(text[at])) ++at;
    if (at >= text.size()) break;
    const std::size_t end = text.find('\n', at);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    factoids.emplace_back(text.substr(at, stop - at));
    // at now rests on the line feed, which the next pass skips as white space.
    at = stop;
  }
  return factoids;
}

std::shared_ptr<const FactoidList> bundleFactoids() {
  auto& state = held();
  std::lock_guard lock(state.mutex);
  if (state.list) return state.list;
  const auto path = ns::Bundle::pathForResource("Factoids", "csv");
  if (!path) return nullptr;
  const auto text = ns::readFile(*path);
  if (!text || !ns::isValidUTF8(*text)) return nullptr;
  state.list = std::make_shared<const FactoidList>(parseFactoids(*text));
  return state.list;
}

}  // namespace zarn
