/*
 * Feeds the table's scroll callbacks into a PullToReloadDrag and calls pullDownToReloadAction when
 * the end of a drag answers true. The header is passed only while refresh is on. It is built
 * lazily, at load or at the first enable after load, and is released on unload.
 */
#include "Classes/shell/UIPullToReloadTableViewController.h"

#include "platform/foundation/Log.h"

namespace zarn {

void UIPullToReloadTableViewController::makeHeader() {
  // The header is as tall as the view and sits at y = -h, so its bottom edge meets the first row;
  // a 480-point view gives (0, -480, 320, 480).
  const double h = view()->bounds().height();
  header_ = UIPullToReloadHeaderView::create(ui::Rect(0, -h, kHeaderWidth, h));
  tableView()->addSubview(header_);
}

void UIPullToReloadTableViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  // Recorded so that an enable before load only sets the flag and leaves viewDidLoad to build the
  // header.
  viewDidLoadRan_ = true;
  if (enableRefresh_) makeHeader();
}

void UIPullToReloadTableViewController::viewDidUnload() {
  ui::TableViewController::viewDidUnload();
  if (header_) header_->removeFromSuperview();
  header_.reset();
}

void UIPullToReloadTableViewController::setEnableRefresh(bool enable) {
  if (enable == enableRefresh_) return;
  enableRefresh_ = enable;
  if (enable) {
    if (!header_ && viewDidLoadRan_) makeHeader();
    // Covers a header that was switched off earlier: it was only taken off the table, not
    // released.
    if (header_ && !header_->superview()) tableView()->addSubview(header_);
  } else if (header_) {
    header_->removeFromSuperview();
  }
}

void UIPullToReloadTableViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  drag_.willBeginDragging(activeHeader());
}

void UIPullToReloadTableViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  drag_.didScroll(activeHeader(), scrollView.contentOffset().y);
}

void UIPullToReloadTableViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
  if (drag_.didEndDragging(activeHeader(), *tableView())) pullDownToReloadAction();
}

void UIPullToReloadTableViewController::pullDownToReloadAction() { ns::log("TODO: Overload this"); }

}  // namespace zarn
