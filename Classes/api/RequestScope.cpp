#include "Classes/api/RequestScope.h"

#include <algorithm>
#include <utility>

namespace zarn {

void RequestScope::hold(RequestTask task) {
  std::erase_if(tasks_, [](const RequestTask& held) { return !held.isPending(); });
  if (task.isPending()) tasks_.push_back(std::move(task));
}

void RequestScope::cancelAll() {
  // Taken out first: a stop may end in code that holds a new request here.
  std::vector<RequestTask> tasks = std::exchange(tasks_, {});
  for (RequestTask& task : tasks) task.cancel();
}

std::size_t RequestScope::pendingCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const RequestTask& task) { return task.isPending(); }));
}

}  // namespace zarn
