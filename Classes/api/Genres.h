#pragma once
// The process-wide genre list: fetched once from the web API ("/v1/genre/list.json",
// synchronously on the first caller's thread) and kept for the life of the process.

#include <memory>
#include <vector>

#include "Classes/model/Genre.h"

class Genres {
public:
  Genres() = delete;

  // The genres in the reply's order; never fails. The first call fetches, and a caller on another
  // thread that arrives meanwhile waits for that fetch and gets its list. A failed first fetch
  // leaves the list empty for good: it is not tried again.
  static std::vector<std::shared_ptr<Genre>> all();
};
