/*
 * Records view property changes made inside nested begin/commit blocks, turns each committed block
 * into a timed running animation, and works out what a view shows now by easing every running
 * track between its start and end values. begin pushes an open block. The property setters call
 * noteChange, which records the value before the change once per view and property. commit reads
 * the end values from the view's model, interrupts older animations of the same properties and
 * arms a timer that calls finish. Layer animations keyed by name run separately through
 * addLayerAnimation and finishLayer, and completions for stopped, interrupted or instant
 * animations share one queue drained on the next main run-loop turn.
 */
#include "platform/ui/Animator.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"

namespace ui {

namespace {

// Completions that wait for the next run-loop turn live here, not in the run loop's queue, so that
// a reset between tests drops them with everything they hold.
struct PendingCompletions {
  // Each entry is a completion with the finished flag it will receive; entries run in the order
  // they were queued.
  std::vector<std::pair<View::Completion, bool>> list;
  // True while a drain is already dispatched, so a burst of completions costs a single dispatch.
  bool scheduled = false;
};

PendingCompletions& pending() {
  static ns::SingletonHolder<PendingCompletions> holder;
  return holder.get();
}

void drainPending() {
  auto& p = pending();
  // Reset before any completion runs, so a completion that queues another one schedules a fresh
  // drain on a later turn instead of being lost.
  p.scheduled = false;
  // Taking the list out lets completions append to the shared list while this copy is walked; the
  // clear leaves that list empty whatever state the move left behind.
  auto list = std::move(p.list);
  p.list.clear();
  for (auto& [completion, finished] : list) {
    if (completion) completion(finished);
  }
}

// Progress follows the shared monotonic clock, not wall time.
ns::MonoTime now() { return ns::Clock::current().monotonicNow(); }
ns::TimeInterval secondsSince(ns::MonoTime start) { return ns::toSeconds(now() - start); }

// The platform's cubic timing curves, solved for y at x = p.
double bezier(double x1, double y1, double x2, double y2, double p) {
  // The cubic Bezier coordinate at parameter t, with end points fixed at 0 and 1 and control
  // values a and b.
  auto at = [](double a, double b, double t) {
    return 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
  };
  double lo = 0, hi = 1, t = p;
  // Bisection on t: for control x values in [0, 1] the x curve rises from 0 to 1, and sixty
  // halvings shrink the interval below double precision before y is read at t.
  for (int i = 0; i < 60; ++i) {
    t = (lo + hi) / 2;
    if (at(x1, x2, t) < p)
      lo = t;
    else
      hi = t;
  }
  return at(y1, y2, t);
}

// Unknown names, "linear" among them, fall through to the identity and return progress unchanged.
double namedCurve(const std::string& name, double p) {
  if (name == "easeIn") return bezier(0.42, 0, 1, 1, p);
  if (name == "easeOut") return bezier(0, 0, 0.58, 1, p);
  if (name == "easeInEaseOut") return bezier(0.42, 0, 0.58, 1, p);
  return p;
}

double curveValue(unsigned options, double p) {
  // Bits 16 and 17 of the options pick the curve; any value of those bits not matched below eases
  // in and out.
  switch (options & (3u << 16)) {
    case AnimationOptionCurveEaseIn:
      return namedCurve("easeIn", p);
    case AnimationOptionCurveEaseOut:
      return namedCurve("easeOut", p);
    case AnimationOptionCurveLinear:
      return p;
    default:
      return namedCurve("easeInEaseOut", p);
  }
}

// Linear blend: p = 0 gives a and p = 1 gives b, e.g. mix(10, 30, 0.25) = 15.
double mix(double a, double b, double p) { return a + (b - a) * p; }
Point mix(Point a, Point b, double p) { return {mix(a.x, b.x, p), mix(a.y, b.y, p)}; }

// Copies only the field that belongs to the property and leaves the rest of into untouched;
// Contents has no field here, so nothing is copied.
void assign(PresentationValues& into, const PresentationValues& from, AnimatableProperty property) {
  switch (property) {
    case AnimatableProperty::Position:
      into.center = from.center;
      break;
    case AnimatableProperty::Bounds:
      into.bounds = from.bounds;
      break;
    case AnimatableProperty::Opacity:
      into.alpha = from.alpha;
      break;
    case AnimatableProperty::Transform:
      into.transform = from.transform;
      break;
    case AnimatableProperty::BackgroundColor:
      into.backgroundColor = from.backgroundColor;
      break;
    case AnimatableProperty::Contents:
      break;
  }
}

void interpolate(PresentationValues& into, const PresentationValues& from, const PresentationValues& to,
                 AnimatableProperty property, double p) {
  if (p >= 1) return;  // done: the model value shows
  switch (property) {
    case AnimatableProperty::Position:
      into.center = mix(from.center, to.center, p);
      break;
    case AnimatableProperty::Bounds:
      // Origin, width and height are blended independently.
      into.bounds =
          Rect(mix(from.bounds.origin, to.bounds.origin, p),
               Size{mix(from.bounds.width(), to.bounds.width(), p), mix(from.bounds.height(), to.bounds.height(), p)});
      break;
    case AnimatableProperty::Opacity:
      into.alpha = mix(from.alpha, to.alpha, p);
      break;
    case AnimatableProperty::Transform: {
      const AffineTransform& a = from.transform;
      const AffineTransform& b = to.transform;
      // Each of the six entries is blended on its own, e.g. halfway between the identity and a
      // half turn, every entry of the 2x2 part is 0.
      into.transform = {mix(a.a, b.a, p), mix(a.b, b.b, p),   mix(a.c, b.c, p),
                        mix(a.d, b.d, p), mix(a.tx, b.tx, p), mix(a.ty, b.ty, p)};
      break;
    }
    case AnimatableProperty::BackgroundColor:
      // Colours blend per channel only when both ends have one; otherwise the start colour,
      // possibly none, shows until the end.
      if (from.backgroundColor && to.backgroundColor) {
        const Color& a = *from.backgroundColor;
        const Color& b = *to.backgroundColor;
        into.backgroundColor =
            Color{mix(a.red, b.red, p), mix(a.green, b.green, p), mix(a.blue, b.blue, p), mix(a.alpha, b.alpha, p)};
      } else {
        into.backgroundColor = from.backgroundColor;
      }
      break;
    case AnimatableProperty::Contents:
      break;
  }
}

// The point of a key-frame animation at progress p: between the key frames around p (key times,
// evenly spaced without them), along the segment's timing function.
Point keyFramePoint(const LayerAnimation& a, double p) {
  const auto& v = a.values;
  // Callers ensure values is not empty. A single value, or progress at or before the start, gives
  // the first point.
  if (v.size() == 1 || p <= 0) return v.front();
  if (p >= 1) return v.back();
  std::vector<double> times = a.keyTimes;
  // Key times are used only when there is one per value; otherwise they are spread evenly, e.g.
  // three values give 0, 0.5 and 1.
  if (times.size() != v.size()) {
    times.clear();
    for (std::size_t i = 0; i < v.size(); ++i) times.push_back(double(i) / double(v.size() - 1));
  }
  // Finds the first segment whose end time reaches p: with times 0, 0.5, 1 and p = 0.75, segment 0
  // is skipped and segment 1 gives local = (0.75 - 0.5) / 0.5 = 0.5.
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    if (p > times[i + 1]) continue;
    const double span = times[i + 1] - times[i];
    // A zero-length segment jumps straight to its end value.
    const double local = span > 0 ? (p - times[i]) / span : 1;
    // A segment without a timing function of its own moves linearly.
    const std::string curve = i < a.timingFunctions.size() ? a.timingFunctions[i] : "linear";
    return mix(v[i], v[i + 1], namedCurve(curve, local));
  }
  return v.back();
}

}  // namespace

Animator& Animator::shared() {
  static ns::SingletonHolder<Animator> holder;
  return holder.get();
}

// Null completions are dropped here, so the queue holds only callable entries.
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
  open_.push_back({duration, delay, options, {}});
}

void Animator::noteChange(View& view, AnimatableProperty property, const PresentationValues& before) {
  // Changes outside any open block, or while animations are disabled, apply at once and are not
  // recorded.
  if (open_.empty() || !enabled_) return;
  Open& top = open_.back();
  // Only the innermost open block records, and only the first change per view and property, so
  // from keeps the value before the block's first change even if the setter runs again.
  const bool known = std::any_of(top.tracks.begin(), top.tracks.end(),
                                 [&](const Track& t) { return t.view == &view && t.property == property; });
  if (known) return;
  // From the value on screen when asked to begin from the current state, else from the old value.
  PresentationValues from = before;
  // presentation includes animations already running, so the new track starts where the view
  // appears now, mid-flight if need be.
  if (top.options & AnimationOptionBeginFromCurrentState) {
    const PresentationValues shown = presentation(view);
    assign(from, shown, property);
  }
  // The raw pointer identifies the view in comparisons; the weak pointer is locked before the view
  // is read again.
  top.tracks.push_back({&view, view.weak_from_this(), property, from, {}});
}

void Animator::commit(View::Completion completion) {
  if (open_.empty()) return;
  // Blocks close innermost first; a commit with no open block does nothing, and its completion is
  // never called.
  Open block = std::move(open_.back());
  open_.pop_back();
  // Negative duration or delay counts as zero, e.g. duration 0.3 with delay -1 gives total 0.3.
  const ns::TimeInterval total = std::max(0.0, block.duration) + std::max(0.0, block.delay);
  // With nothing to animate, the completion still runs with true on the next turn, and the
  // recorded tracks are discarded.
  if (!enabled_ || total <= 0) {
    completeLater(std::move(completion), true);
    return;
  }
  for (auto& track : block.tracks) {
    // End values are the model values after the block's changes; a track whose view is gone keeps
    // a default-constructed to.
    if (auto view = track.weakView.lock()) track.to = view->modelValues();
  }
  // A new animation of a property of a view interrupts the one that was animating that property.
  for (auto it = running_.begin(); it != running_.end();) {
    const auto& tracks = (*it)->tracks;
    // A running animation is interrupted as a whole when any one of its tracks matches a new track
    // on view and property.
    const bool shared = std::any_of(tracks.begin(), tracks.end(), [&](const Track& t) {
      return std::any_of(block.tracks.begin(), block.tracks.end(),
                         [&](const Track& n) { return n.view == t.view && n.property == t.property; });
    });
    if (shared) {
      auto interrupted = std::move(*it);
      it = running_.erase(it);
      interrupted->timer.invalidate();
      // Interrupted completions get false, and only after this commit has returned.
      completeLater(std::move(interrupted->completion), false);
    } else {
      ++it;
    }
  }
  auto run = std::make_unique<Running>();
  const std::uint64_t id = nextId_++;
  // Distinct views across the tracks, for AnimationInfo::viewCount.
  std::vector<const View*> views;
  for (const auto& t : block.tracks) {
    if (std::find(views.begin(), views.end(), t.view) == views.end()) views.push_back(t.view);
  }
  run->info = {id, block.duration, block.delay, block.options, views.size()};
  run->tracks = std::move(block.tracks);
  run->start = now();
  run->completion = std::move(completion);
  run->total = total;
  // The one-shot timer fires after duration plus delay and finds the run by id; finish ignores an
  // id that is no longer running.
  run->timer = ns::Timer::scheduledTimer(total, false, [id](ns::Timer&) { Animator::shared().finish(id); });
  running_.push_back(std::move(run));
}

void Animator::finish(std::uint64_t id) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& r) { return r->info.id == id; });
  if (it == running_.end()) return;
  // Removed before the completion is called, so a completion that starts a new animation no longer
  // sees this one running.
  auto done = std::move(*it);
  running_.erase(it);
  if (done->completion) done->completion(true);
}

std::vector<AnimationInfo> Animator::running() const {
  std::vector<AnimationInfo> result;
  for (const auto& r : running_) result.push_back(r->info);
  return result;
}

// Only view animations count; layer runs do not make a view animating here.
bool Animator::isAnimating(const View& view) const {
  return std::any_of(running_.begin(), running_.end(), [&](const auto& r) {
    return std::any_of(r->tracks.begin(), r->tracks.end(), [&](const Track& t) { return t.view == &view; });
  });
}

PresentationValues Animator::presentation(const View& view) const {
  // Starts from the model values and overlays each running track of this view, in commit order.
  PresentationValues shown = view.modelValues();
  for (const auto& r : running_) {
    // Progress counts from the end of the delay: duration 0.4, delay 0.1 and 0.3 s since commit
    // give p = 0.5; during the delay p clamps to 0 and the start value shows.
    const double elapsed = secondsSince(r->start) - r->info.delay;
    const double p = r->info.duration > 0 ? std::clamp(elapsed / r->info.duration, 0.0, 1.0) : 1.0;
    const double eased = curveValue(r->info.options, p);
    for (const Track& track : r->tracks) {
      if (track.view == &view) interpolate(shown, track.from, track.to, track.property, eased);
    }
  }
  // A key-frame animation of "position" moves the centre while it runs, and after it when kept.
  auto found = view.layer().animations.find("position");
  // The key-frame path comes from the layer's stored animation; the layer run only supplies its
  // start time.
  if (found != view.layer().animations.end() && !found->second.values.empty()) {
    const LayerAnimation& a = found->second;
    auto run = std::find_if(layerRuns_.begin(), layerRuns_.end(),
                            [&](const auto& r) { return r->view == &view && r->key == "position"; });
    double p = 1;
    // Without a run, or with no duration, p stays 1 and the last key frame is used.
    if (run != layerRuns_.end() && a.duration > 0) p = std::clamp(secondsSince((*run)->start) / a.duration, 0.0, 1.0);
    const bool running = run != layerRuns_.end();
    // After its run ends, the path's end stays only when the layer keeps the animation and its
    // fill mode is forwards or both; otherwise the model centre shows.
    const bool fillsForwards = !a.removedOnCompletion && (a.fillMode == "forwards" || a.fillMode == "both");
    if (running || fillsForwards) shown.center = keyFramePoint(a, p);
  }
  return shown;
}

void Animator::addLayerAnimation(View& view, const std::string& key, ns::TimeInterval duration,
                                 View::Completion onStop) {
  // A new animation under the same key replaces the old one, which stops unfinished.
  for (auto it = layerRuns_.begin(); it != layerRuns_.end();) {
    if ((*it)->view == &view && (*it)->key == key) {
      auto replaced = std::move(*it);
      it = layerRuns_.erase(it);
      replaced->timer.invalidate();
      // The replaced run's onStop gets false on the next turn.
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
  run->start = now();
  const std::uint64_t id = run->id;
  // A disabled or zero-length layer animation still registers a run, so it can be stopped, and
  // ends on the next turn through finishLayer with true.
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
  // Only an animation marked removedOnCompletion leaves the layer; a kept one stays in the map so
  // presentation can go on showing its end.
  if (auto view = done->weakView.lock()) {
    auto& animations = view->layer().animations;
    auto found = animations.find(done->key);
    if (found != animations.end() && found->second.removedOnCompletion) animations.erase(found);
  }
  // onStop runs directly with true once the run is gone.
  if (done->onStop) done->onStop(true);
}

// Stops every layer run of the view, whatever its key, each onStop getting false on the next turn;
// the layer's stored animations stay in place.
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

// Shares the completion queue, so the task runs in order with pending completions on the same
// drain; the wrapper ignores the finished flag.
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
