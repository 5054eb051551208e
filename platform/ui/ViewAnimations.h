#pragma once
// Three short view animations: fade in, pop in (grow from small to full size) and pop out (shrink
// away). An in-animation shows the view when it starts; an out-animation hides it when it ends
// and gives it back its full size, so that the next in-animation starts from a clean view. The
// view ignores touches while it animates. Main thread only.

#include <memory>

#include "platform/foundation/TimeTypes.h"

namespace ui {

class View;

// The scale a pop starts from (in) or ends at (out).
inline constexpr double kPopScale = 0.01;

void fadeIn(const std::shared_ptr<View>& view, ns::TimeInterval duration);
void popIn(const std::shared_ptr<View>& view, ns::TimeInterval duration);
void popOut(const std::shared_ptr<View>& view, ns::TimeInterval duration);

}  // namespace ui
