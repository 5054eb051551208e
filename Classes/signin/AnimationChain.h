#pragma once
// View animations run one after another: each step starts when the previous one has finished,
// then the completion runs.

#include <functional>
#include <vector>

#include "platform/foundation/TimeTypes.h"

namespace zarn::signin {

struct AnimationStep {
  ns::TimeInterval duration = 0;
  ns::TimeInterval delay = 0;
  unsigned options = 0;
  std::function<void()> animations;
};

void runAnimationChain(std::vector<AnimationStep> steps, std::function<void()> completion = {});

}  // namespace zarn::signin
