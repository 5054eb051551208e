#pragma once
// The process-wide genre list: fetched once from the web API ("/v1/genre/list.json",
// synchronously on the first caller's thread) and kept for the life of the process.

#include <functional>
#include <memory>
#include <vector>

#include "Classes/api/RequestTask.h"
#include "Classes/model/Genre.h"

class Genres {
public:
  Genres() = delete;

  // The genres in the reply's order; never fails. The first call fetches, and a caller on another
  // thread that arrives meanwhile waits for that fetch and gets its list. A failed first fetch
  // leaves the list empty for good: it is not tried again.
  static std::vector<std::shared_ptr<Genre>> all();

  // For the main thread, which never waits on the network: `ready` gets the genres at once when a
  // fetch has given them, else on the main thread once an asynchronous fetch ends. A fetch that
  // fails (or gives none) hands over an empty list and keeps nothing, so the next call asks again.
  using Ready = std::function<void(const std::vector<std::shared_ptr<Genre>>&)>;
  // The caller takes the handle (RequestTask.h); `origin` is its place: leave it.
  [[gnu::warn_unused_result]] static zarn::StartedRequest fetchAsync(Ready ready,
                                                                     ns::CallbackOrigin origin = {__builtin_FILE(),
                                                                                                  __builtin_LINE()});
};
