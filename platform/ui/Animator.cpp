#include "platform/ui/Animator.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"

namespace ui {

namespace {

// Completions that wait for the next run-loop turn live here, not in the run loop's queue, so that
// a reset between tests drops them with everything they hold.
struct PendingCompletions {
  std::vector<std::pair<View::Completion, bool>> list;
  bool scheduled = false;
};

PendingCompletions& pending() {
  static ns::SingletonHolder<PendingCompletions> holder;
  return holder.get();
}

void drainPending() {
  auto& p = pending();
  p.scheduled = false;
  auto list = std::move(p.list);
  p.list.clear();
  for (auto& [completion, finished] : list) {
    if (completion) completion(finished);
  }
}

}  // namespace

Animator& Animator::shared() {
  static ns::SingletonHolder<Animator> holder;
  return holder.get();
}

void Animator::completeLater(View::Completion completion, bool finished) {
  if (!completion) return;
  auto& p = pending();
  p.list.emplace_back(std::move(completion), finished);
  if (!p.scheduled) {
    p.scheduled = true;
    ns::dispatchMain(drainPending);
  }
}

void Animator::begin(ns::TimeInterval duration, ns::TimeInterval delay, unsigned options) {
  open_.push_back({duration, delay, options, {}, {}});
}

void Animator::noteChange(View& view) {
  if (open_.empty() || !enabled_) return;
  Open& top = open_.back();
  if (std::find(top.identities.begin(), top.identities.end(), &view) != top.identities.end()) return;
  top.identities.push_back(&view);
  top.views.push_back(view.weak_from_this());
}

void Animator::commit(View::Completion completion) {
  if (open_.empty()) return;
  Open block = std::move(open_.back());
  open_.pop_back();
  const ns::TimeInterval total = std::max(0.0, block.duration) + std::max(0.0, block.delay);
  if (!enabled_ || total <= 0) {
    completeLater(std::move(completion), true);
    return;
  }
  // A new animation of a view interrupts the one that was animating it.
  for (auto it = running_.begin(); it != running_.end();) {
    const auto& ids = (*it)->identities;
    const bool shared = std::any_of(ids.begin(), ids.end(), [&](const View* v) {
      return std::find(block.identities.begin(), block.identities.end(), v) != block.identities.end();
    });
    if (shared) {
      auto interrupted = std::move(*it);
      it = running_.erase(it);
      interrupted->timer.invalidate();
      completeLater(std::move(interrupted->completion), false);
    } else {
      ++it;
    }
  }
  auto run = std::make_unique<Running>();
  const std::uint64_t id = nextId_++;
  run->info = {id, block.duration, block.delay, block.options, block.identities.size()};
  run->views = std::move(block.views);
  run->identities = std::move(block.identities);
  run->completion = std::move(completion);
  run->total = total;
  run->timer = ns::Timer::scheduledTimer(total, false, [id](ns::Timer&) { Animator::shared().finish(id); });
  running_.push_back(std::move(run));
}

void Animator::finish(std::uint64_t id) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& r) { return r->info.id == id; });
  if (it == running_.end()) return;
  auto done = std::move(*it);
  running_.erase(it);
  if (done->completion) done->completion(true);
}

std::vector<AnimationInfo> Animator::running() const {
  std::vector<AnimationInfo> result;
  for (const auto& r : running_) result.push_back(r->info);
  return result;
}

bool Animator::isAnimating(const View& view) const {
  return std::any_of(running_.begin(), running_.end(), [&](const auto& r) {
    return std::find(r->identities.begin(), r->identities.end(), &view) != r->identities.end();
  });
}

void Animator::addLayerAnimation(View& view, const std::string& key, ns::TimeInterval duration,
                                 View::Completion onStop) {
  // A new animation under the same key replaces the old one, which stops unfinished.
  for (auto it = layerRuns_.begin(); it != layerRuns_.end();) {
    if ((*it)->view == &view && (*it)->key == key) {
      auto replaced = std::move(*it);
      it = layerRuns_.erase(it);
      replaced->timer.invalidate();
      completeLater(std::move(replaced->onStop), false);
    } else {
      ++it;
    }
  }
  auto run = std::make_unique<LayerRun>();
  run->id = nextId_++;
  run->view = &view;
  run->weakView = view.weak_from_this();
  run->key = key;
  run->onStop = std::move(onStop);
  const std::uint64_t id = run->id;
  if (!enabled_ || duration <= 0) {
    layerRuns_.push_back(std::move(run));
    ns::dispatchMain([id] { Animator::shared().finishLayer(id); });
    return;
  }
  run->timer = ns::Timer::scheduledTimer(duration, false, [id](ns::Timer&) { Animator::shared().finishLayer(id); });
  layerRuns_.push_back(std::move(run));
}

void Animator::finishLayer(std::uint64_t id) {
  auto it = std::find_if(layerRuns_.begin(), layerRuns_.end(), [&](const auto& r) { return r->id == id; });
  if (it == layerRuns_.end()) return;
  auto done = std::move(*it);
  layerRuns_.erase(it);
  if (auto view = done->weakView.lock()) {
    auto& animations = view->layer().animations;
    auto found = animations.find(done->key);
    if (found != animations.end() && found->second.removedOnCompletion) animations.erase(found);
  }
  if (done->onStop) done->onStop(true);
}

void Animator::stopLayerAnimations(View& view) {
  for (auto it = layerRuns_.begin(); it != layerRuns_.end();) {
    if ((*it)->view == &view) {
      auto stopped = std::move(*it);
      it = layerRuns_.erase(it);
      stopped->timer.invalidate();
      completeLater(std::move(stopped->onStop), false);
    } else {
      ++it;
    }
  }
}

}  // namespace ui

namespace ui {

void runOnNextTurn(std::function<void()> task) {
  if (!task) return;
  auto& p = pending();
  p.list.emplace_back([task = std::move(task)](bool) { task(); }, true);
  if (!p.scheduled) {
    p.scheduled = true;
    ns::dispatchMain(drainPending);
  }
}

}  // namespace ui
