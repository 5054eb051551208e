/*
 * Keeps the pull-to-reload header in step with the enabled flag and the view's life. It passes
 * scroll events to PullToReloadDrag with the header only while enabled, and a release past the
 * threshold calls the host's pullDownToReloadAction. settle ends a reload at once.
 */
#include "Classes/screens/PullToReload.h"

#include "platform/ui/TableView.h"

namespace zarn {

void PullToReload::makeHeader(PullToReloadHost& host) {
  const double h = host.pullToReloadHeaderHeight();
  // Placed at y = -h, above the table's content, so it comes into view only as the content is
  // pulled down.
  header_ = UIPullToReloadHeaderView::create(ui::Rect(0, -h, kHeaderWidth, h));
  header_->setDelegate(host_);
  host.pullToReloadTable()->addSubview(header_);
}

void PullToReload::setEnabled(bool enable) {
  // Setting the same value again does nothing.
  if (enable == enabled_) return;
  enabled_ = enable;
  const auto host = host_.lock();
  if (enable) {
    // Before viewDidLoad only the flag changes, and viewDidLoad makes the header later.
    if (!header_ && viewLoaded_ && host) makeHeader(*host);
    if (header_ && !header_->superview() && host) host->pullToReloadTable()->addSubview(header_);
  } else if (header_ && header_->superview()) {
    header_->removeFromSuperview();
  }
}

void PullToReload::viewDidLoad() {
  viewLoaded_ = true;
  if (!enabled_ || header_) return;
  if (const auto host = host_.lock()) makeHeader(*host);
}

void PullToReload::viewDidUnload() {
  if (header_) header_->removeFromSuperview();
  header_.reset();
}

void PullToReload::willBeginDragging() { drag_.willBeginDragging(activeHeader()); }

void PullToReload::didScroll(double offsetY) { drag_.didScroll(activeHeader(), offsetY); }

void PullToReload::didEndDragging() {
  const auto host = host_.lock();
  if (!host) return;
  if (drag_.didEndDragging(activeHeader(), *host->pullToReloadTable())) host->pullDownToReloadAction();
}

void PullToReload::settle() {
  const auto host = host_.lock();
  if (header_ && host) header_->finishReloading(*host->pullToReloadTable(), false);
}

}  // namespace zarn
