#include "platform/ui/UpdateCycle.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/View.h"

namespace ui {

namespace {
// A layout may ask for more layout (a parent sizing its children); the pass repeats, but never
// without end.
constexpr int kMaxRounds = 16;
}  // namespace

UpdateCycle& UpdateCycle::shared() {
  static ns::SingletonHolder<UpdateCycle> holder;
  return holder.get();
}

void UpdateCycle::schedulePass() {
  if (scheduled_) return;
  scheduled_ = true;
  // The task finds the cycle again through shared(): after a reset it finds a fresh, empty one.
  ns::dispatchMain([] { UpdateCycle::shared().run(); });
}

void UpdateCycle::scheduleLayout(const std::shared_ptr<View>& view) {
  layouts_.push_back(view);
  schedulePass();
}

void UpdateCycle::scheduleDisplay(const std::shared_ptr<View>& view) {
  displays_.push_back(view);
  schedulePass();
}

void UpdateCycle::run() {
  scheduled_ = false;
  for (int round = 0; round < kMaxRounds && !layouts_.empty(); ++round) {
    auto pending = std::move(layouts_);
    layouts_.clear();
    for (const auto& weak : pending) {
      if (auto view = weak.lock()) view->layoutIfNeeded();
    }
  }
  auto pending = std::move(displays_);
  displays_.clear();
  for (const auto& weak : pending) {
    if (auto view = weak.lock()) view->displayIfNeeded();
  }
}

}  // namespace ui
