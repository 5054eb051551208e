#pragma once
// The TV panel. Not built yet: its view says so; what is built is how it docks under the screen that
// hosts it, as the shell drives it: a 50 point bar at the bottom of the host's view, slid out of
// sight and back. Pulling it up into the full panel only logs that it is not built yet.
//
// Every move does nothing (its completion does not run either) while the panel's view is in no
// superview. Completions run before the call returns when not animated, at the animation's end
// otherwise.

#include <functional>
#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class ZarnTVPullUpViewController : public zarn::NotBuiltYetViewController {
public:
  static constexpr double kBarHeight = 50;
  static constexpr double kMoveDuration = 0.2;
  using Completion = std::function<void()>;

  ZarnTVPullUpViewController();
  static std::shared_ptr<ZarnTVPullUpViewController> create() { return std::make_shared<ZarnTVPullUpViewController>(); }

  // The controller whose view now hosts the panel's view (not kept).
  void setHostController(const std::shared_ptr<ui::ViewController>& host) { host_ = host; }
  std::shared_ptr<ui::ViewController> hostController() const { return host_.lock(); }

  // Docks the bar at the bottom of the host view.
  void moveDownToBottom(bool animated, Completion completion);
  // Would open the full panel over everything: not built yet (brought to the front, logged).
  void moveUpToTop(bool animated);
  // Moves the panel wholly below the host view.
  void moveDownToCompletelyHide(bool animated, Completion completion);
  // Brings the docked bar back into view at the bottom of the host view.
  void moveUpToShowTVBarAtBottom(bool animated, Completion completion);

private:
  void moveTo(double y, bool animated, Completion completion);
  std::weak_ptr<ui::ViewController> host_;
};
