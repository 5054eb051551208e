#include "Classes/api/Genres.h"

#include <atomic>
#include <mutex>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/EntityReadings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

// The list is published once: the flag turns true only after the first fetch has ended, and the
// list never changes after that, so readers who see the flag need no lock.
struct GenreList {
  std::mutex lock;
  std::atomic<bool> published{false};
  std::vector<std::shared_ptr<Genre>> genres;
  // What an asynchronous fetch gave after an empty list was published; under the lock.
  std::vector<std::shared_ptr<Genre>> fetchedLater;
};

std::shared_ptr<GenreList> genreList() {
  static ns::SingletonHolder<GenreList> holder;
  return holder.shared();
}

std::vector<std::shared_ptr<Genre>> fetchGenres() {
  ns::log("Requesting genres from server.");
  std::vector<std::shared_ptr<Genre>> genres;
  auto request = ZMRequest::requestWithRelativeURL("/v1/genre/list.json");
  request->startSyncWithCompletion([&genres](const ns::Value& result) { genres = zarn::entitiesOf<Genre>(result); },
                                   [](const zarn::Error&) {});
  return genres;
}

}  // namespace

std::vector<std::shared_ptr<Genre>> Genres::all() {
  const auto list = genreList();
  if (list->published.load(std::memory_order_acquire)) return list->genres;
  std::lock_guard lock(list->lock);
  if (!list->published.load(std::memory_order_relaxed)) {
    list->genres = fetchGenres();
    list->published.store(true, std::memory_order_release);
  }
  return list->genres;
}

zarn::StartedRequest Genres::fetchAsync(Ready ready, ns::CallbackOrigin origin) {
  const auto list = genreList();
  std::vector<std::shared_ptr<Genre>> known;
  {
    std::lock_guard lock(list->lock);
    known =
        list->published.load(std::memory_order_relaxed) && !list->genres.empty() ? list->genres : list->fetchedLater;
  }
  if (!known.empty()) {
    ready(known);
    return {};
  }
  ns::log("Requesting genres from server.");
  auto request = ZMRequest::requestWithRelativeURL("/v1/genre/list.json");
  auto shared = std::make_shared<Ready>(std::move(ready));
  return request->startAsyncWithCompletion(
      [list, shared](const ns::Value& result) {
        auto genres = zarn::entitiesOf<Genre>(result);
        if (!genres.empty()) {
          std::lock_guard lock(list->lock);
          if (!list->published.load(std::memory_order_relaxed)) {
            list->genres = genres;
            list->published.store(true, std::memory_order_release);
          } else {
            list->fetchedLater = genres;  // the published list never changes once readers saw it
          }
        }
        (*shared)(genres);
      },
      [shared](const zarn::Error&) { (*shared)({}); }, origin);
}
