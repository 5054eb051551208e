/*
 * Tracks one drag on a table with a pull-to-reload header. The start of a drag arms it, scrolling
 * updates the header's status, and the end of the drag disarms it and starts the reload when the
 * header shows "release".
 */
#include "Classes/shell/PullToReloadDrag.h"

namespace zarn {

bool PullToReloadDrag::isIdle(const UIPullToReloadHeaderView* header) {
  return header && header->status() != UIPullToReloadHeaderView::kStatusLoading;
}

void PullToReloadDrag::willBeginDragging(const UIPullToReloadHeaderView* header) {
  if (isIdle(header)) armed_ = true;
}

void PullToReloadDrag::didScroll(UIPullToReloadHeaderView* header, double y) {
  if (!isIdle(header) || !armed_) return;
  // For example, an offset of -30 shows "pull" and -80 shows "release"; -65, 0 and positive
  // offsets leave the status as it was.
  if (y > -kReloadPullDistance && y < 0) {
    header->setStatus(UIPullToReloadHeaderView::kStatusPullToReload, true);
  } else if (y < -kReloadPullDistance) {
    header->setStatus(UIPullToReloadHeaderView::kStatusReleaseToReload, true);
  }
}

bool PullToReloadDrag::didEndDragging(UIPullToReloadHeaderView* header, ui::ScrollView& scrollView) {
  if (!isIdle(header)) return false;
  armed_ = false;
  if (header->status() != UIPullToReloadHeaderView::kStatusReleaseToReload) return false;
  header->startReloading(scrollView, true);
  return true;
}

}  // namespace zarn
