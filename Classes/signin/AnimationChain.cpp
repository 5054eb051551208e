/*
 * runAnimationChain moves the steps into one shared vector, and runFrom starts the step at index.
 * That step's completion calls runFrom with the next index, until the end runs the caller's
 * completion.
 */
#include "Classes/signin/AnimationChain.h"

#include <memory>

#include "platform/ui/View.h"

namespace zarn::signin {

namespace {

void runFrom(std::shared_ptr<std::vector<AnimationStep>> steps, std::size_t index, std::function<void()> completion) {
  // An empty chain runs the completion at once, synchronously.
  if (index == steps->size()) {
    if (completion) completion();
    return;
  }
  const AnimationStep& step = (*steps)[index];
  ui::View::animateWithDuration(step.duration, step.delay, step.options, step.animations,
                                [steps, index, completion = std::move(completion)](bool) mutable {
                                  runFrom(steps, index + 1, std::move(completion));
                                });
}

}  // namespace

void runAnimationChain(std::vector<AnimationStep> steps, std::function<void()> completion) {
  runFrom(std::make_shared<std::vector<AnimationStep>>(std::move(steps)), 0, std::move(completion));
}

}  // namespace zarn::signin
