#pragma once
// The base view controller's answer to "should the interface turn?", which every controller that
// does not override shouldAutorotate gives. It is one process-wide implementation that can be
// exchanged, as the platform's runtime lets a method's implementation be swapped: whoever exchanges
// it keeps the one it replaced and puts it back later. Put back to "rotate" with the singletons.
// Main thread only.

#include <functional>

namespace ui {

using AutorotationAnswer = std::function<bool()>;

// The implementation in force ("rotate" at first).
AutorotationAnswer defaultAutorotationAnswer();
// Installs `answer` and gives back the implementation it replaced. An empty answer installs nothing
// and gives back nothing.
AutorotationAnswer exchangeDefaultAutorotationAnswer(AutorotationAnswer answer);

}  // namespace ui
