#include "platform/ui/ViewAnimations.h"

#include <functional>
#include <unordered_map>

#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

// The views animating now, with whether they took touches before their first animation began, so
// that overlapping animations give a view back what it had.
struct Animating {
  int running = 0;
  bool interactive = true;
};
using AnimatingViews = std::unordered_map<const View*, Animating>;
AnimatingViews& viewsAnimating() {
  static ns::SingletonHolder<AnimatingViews> views;
  return views.get();
}

// Runs `animations` over `duration` with touches off meanwhile; `atEnd` runs after the last frame,
// unless a later animation of the same property took the view over first.
void animateWithoutTouches(const std::shared_ptr<View>& view, ns::TimeInterval duration,
                           const View::Animations& animations, std::function<void(View&)> atEnd = {}) {
  auto& entry = viewsAnimating()[view.get()];
  if (entry.running++ == 0) entry.interactive = view->isUserInteractionEnabled();
  view->setUserInteractionEnabled(false);
  View::animateWithDuration(
      duration, animations,
      [key = view.get(), weak = std::weak_ptr<View>(view), atEnd = std::move(atEnd)](bool finished) {
        auto it = viewsAnimating().find(key);
        bool interactive = true;
        const bool last = it == viewsAnimating().end() || --it->second.running == 0;
        if (it != viewsAnimating().end()) {
          interactive = it->second.interactive;
          if (last) viewsAnimating().erase(it);
        }
        auto view = weak.lock();
        if (!view) return;
        if (last) view->setUserInteractionEnabled(interactive);
        if (atEnd && finished) atEnd(*view);
      });
}

}  // namespace

void fadeIn(const std::shared_ptr<View>& view, ns::TimeInterval duration) {
  NS_ASSERT_MAIN_THREAD();
  if (!view) return;
  View::performWithoutAnimation([&] {
    view->setAlpha(0);
    view->setHidden(false);
  });
  animateWithoutTouches(view, duration, [&] { view->setAlpha(1); });
}

void popIn(const std::shared_ptr<View>& view, ns::TimeInterval duration) {
  NS_ASSERT_MAIN_THREAD();
  if (!view) return;
  View::performWithoutAnimation([&] {
    view->setTransform(AffineTransform::makeScale(kPopScale, kPopScale));
    view->setAlpha(1);
    view->setHidden(false);
  });
  animateWithoutTouches(view, duration, [&] { view->setTransform(AffineTransform::identity()); });
}

void popOut(const std::shared_ptr<View>& view, ns::TimeInterval duration) {
  NS_ASSERT_MAIN_THREAD();
  if (!view) return;
  animateWithoutTouches(
      view, duration, [&] { view->setTransform(AffineTransform::makeScale(kPopScale, kPopScale)); },
      [](View& view) {
        view.setHidden(true);
        view.setTransform(AffineTransform::identity());
      });
}

}  // namespace ui
