#pragma once
// A table controller that offers pull-to-reload on its table when enableRefresh is on: a drag that
// takes the content more than 65 points below its top arms the header, letting go there starts
// the reload (pullDownToReloadAction), and drags are ignored while a reload runs. The owner ends
// a reload through the header's finishReloading. The header has no delegate here, so a finished
// reload gives the table a top inset of 0.

#include <memory>

#include "Classes/shell/PullToReloadDrag.h"
#include "Classes/shell/UIPullToReloadHeaderView.h"
#include "platform/ui/TableViewController.h"

namespace zarn {

class UIPullToReloadTableViewController : public ui::TableViewController {
public:
  // The content offset beyond which letting go reloads.
  static constexpr double kReloadPullDistance = PullToReloadDrag::kReloadPullDistance;
  static constexpr double kHeaderWidth = 320;

  using ui::TableViewController::TableViewController;

  bool enableRefresh() const { return enableRefresh_; }
  // On: makes the header once the view has loaded and puts it back on the table; off: takes it
  // off the table and keeps it for later.
  void setEnableRefresh(bool enable);
  std::shared_ptr<UIPullToReloadHeaderView> pullToReloadHeaderView() const { return header_; }
  bool checkForRefresh() const { return drag_.armed(); }

  // The reload a screen starts; the default only logs.
  virtual void pullDownToReloadAction();

  void viewDidLoad() override;
  void viewDidUnload() override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

private:
  void makeHeader();
  // The header while pull-to-reload is on.
  UIPullToReloadHeaderView* activeHeader() const { return enableRefresh_ ? header_.get() : nullptr; }

  std::shared_ptr<UIPullToReloadHeaderView> header_;
  bool enableRefresh_ = false;
  PullToReloadDrag drag_;
  bool viewDidLoadRan_ = false;
};

}  // namespace zarn
