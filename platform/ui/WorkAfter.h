#pragma once
// Work that waits for something under way to end (a transition, a sheet going away): it runs at
// once when nothing is under way, else once, in the order it was given, when that ends.
#include <functional>
#include <utility>
#include <vector>

namespace ui {

class WorkAfter {
public:
  void add(std::function<void()> then, bool underWay) {
    if (!then) return;
    if (!underWay) return then();
    waiting_.push_back(std::move(then));
  }
  // What was under way has ended.
  void run() {
    for (auto& then : std::exchange(waiting_, {})) then();
  }

private:
  std::vector<std::function<void()>> waiting_;
};

}  // namespace ui
