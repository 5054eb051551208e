#pragma once
// The menu container as the screens below it see it: the docked TV bar can be hidden (sign-in and
// registration screens, as they appear) and shown again (every base table screen, once it has
// appeared). The container sits above the screens' libraries, so they reach it through this
// interface (the first controller of the root navigation controller adopts it).

#include <functional>

class TVBarHost {
public:
  virtual ~TVBarHost() = default;
  // While the TV channel is offered, slides the docked bar out of sight (then runs `completion`);
  // otherwise nothing happens and `completion` does not run.
  virtual void hideZarnTVBar(bool animated, std::function<void()> completion) = 0;
  // While the TV channel is offered, brings the docked bar back (then runs `completion`); otherwise
  // nothing happens and `completion` does not run.
  virtual void showZarnTVBar(bool animated, std::function<void()> completion) = 0;
};
