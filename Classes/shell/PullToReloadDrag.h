#pragma once
// The drag rules of pull-to-reload, shared by the table screens that offer it. A drag that begins
// while the header is not loading arms it; while armed, an offset between -65 and 0 shows "pull"
// and one beyond -65 shows "release" (exactly -65 changes nothing); letting go in "release" starts
// the reload on the scroll view (top inset 60). Drags are ignored while the header is loading.
// The owner passes no header while pull-to-reload is off.

#include "Classes/shell/UIPullToReloadHeaderView.h"

namespace zarn {

class PullToReloadDrag {
public:
  // The content offset beyond which letting go reloads.
  static constexpr double kReloadPullDistance = 65;

  bool armed() const { return armed_; }
  void willBeginDragging(const UIPullToReloadHeaderView* header);
  void didScroll(UIPullToReloadHeaderView* header, double offsetY);
  // True when letting go started a reload: the owner then runs its reload action.
  bool didEndDragging(UIPullToReloadHeaderView* header, ui::ScrollView& scrollView);

private:
  static bool isIdle(const UIPullToReloadHeaderView* header);
  bool armed_ = false;
};

}  // namespace zarn
