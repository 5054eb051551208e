#pragma once
// The bookkeeping behind View::animateWithDuration: which animation block is open, which views each
// running animation changed, and the completions waiting on the run loop. Reset between tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

// A running view animation, as tests see it.
struct AnimationInfo {
  std::uint64_t id = 0;
  ns::TimeInterval duration = 0;
  ns::TimeInterval delay = 0;
  unsigned options = 0;
  std::size_t viewCount = 0;  // views whose animatable properties it changed
};

class Animator {
public:
  static Animator& shared();

  void begin(ns::TimeInterval duration, ns::TimeInterval delay, unsigned options);
  void commit(View::Completion completion);
  // Called by the setters of animatable properties, with the values before the change.
  void noteChange(View& view, AnimatableProperty property, const PresentationValues& before);
  // What the view shows now (View::presentation).
  PresentationValues presentation(const View& view) const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  std::vector<AnimationInfo> running() const;
  bool isAnimating(const View& view) const;

  // Layer animations.
  void addLayerAnimation(View& view, const std::string& key, ns::TimeInterval duration, View::Completion onStop);
  void stopLayerAnimations(View& view);

private:
  // One property of one view, animated from one value to another.
  struct Track {
    const View* view;
    std::weak_ptr<View> weakView;
    AnimatableProperty property;
    PresentationValues from, to;
  };
  struct Running {
    AnimationInfo info;
    std::vector<Track> tracks;
    View::Completion completion;
    ns::MonoTime start{};
    ns::TimeInterval total = 0;
    ns::TimerHandle timer;
  };
  struct Open {
    ns::TimeInterval duration, delay;
    unsigned options;
    std::vector<Track> tracks;
  };
  struct LayerRun {
    std::uint64_t id;
    const View* view;
    std::weak_ptr<View> weakView;
    std::string key;
    View::Completion onStop;
    ns::MonoTime start{};
    ns::TimerHandle timer;
  };
  void finish(std::uint64_t id);
  void finishLayer(std::uint64_t id);
  static void completeLater(View::Completion completion, bool finished);

  bool enabled_ = true;
  std::uint64_t nextId_ = 1;
  std::vector<Open> open_;
  std::vector<std::unique_ptr<Running>> running_;
  std::vector<std::unique_ptr<LayerRun>> layerRuns_;
};

// The running view animations (for tests).
inline std::vector<AnimationInfo> runningAnimations() { return Animator::shared().running(); }

}  // namespace ui
