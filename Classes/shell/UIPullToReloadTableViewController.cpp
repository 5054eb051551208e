#include "Classes/shell/UIPullToReloadTableViewController.h"

#include "platform/foundation/Log.h"

namespace zarn {

void UIPullToReloadTableViewController::makeHeader() {
  const double h = view()->bounds().height();
  header_ = UIPullToReloadHeaderView::create(ui::Rect(0, -h, kHeaderWidth, h));
  tableView()->addSubview(header_);
}

bool UIPullToReloadTableViewController::headerIsIdle() const {
  return enableRefresh_ && header_ && header_->status() != UIPullToReloadHeaderView::kStatusLoading;
}

void UIPullToReloadTableViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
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
    if (header_ && !header_->superview()) tableView()->addSubview(header_);
  } else if (header_) {
    header_->removeFromSuperview();
  }
}

void UIPullToReloadTableViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (headerIsIdle()) checkForRefresh_ = true;
}

void UIPullToReloadTableViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!headerIsIdle() || !checkForRefresh_) return;
  const double y = scrollView.contentOffset().y;
  if (y > -kReloadPullDistance && y < 0) {
    header_->setStatus(UIPullToReloadHeaderView::kStatusPullToReload, true);
  } else if (y < -kReloadPullDistance) {
    header_->setStatus(UIPullToReloadHeaderView::kStatusReleaseToReload, true);
  }
}

void UIPullToReloadTableViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
  if (!headerIsIdle()) return;
  if (header_->status() == UIPullToReloadHeaderView::kStatusReleaseToReload) {
    header_->startReloading(*tableView(), true);
    pullDownToReloadAction();
  }
  checkForRefresh_ = false;
}

void UIPullToReloadTableViewController::pullDownToReloadAction() { ns::log("TODO: Overload this"); }

}  // namespace zarn
