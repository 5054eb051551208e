#pragma once
// A screen's pull-to-reload: the header above the first row and the drag rules of PullToReloadDrag,
// switched on and off by the screen. The header is made once the screen's view has loaded and
// pull-to-reload is on; switched off, it leaves the table and is kept for a later turn-on. Letting
// go of a pull past the threshold starts the reload on the table and runs the host's
// pullDownToReloadAction; the host ends the reload through the header, which then asks the host
// (its delegate) for the table's top inset. Main thread only.
//
//   pullToReload_.setHost(self);            // once the host is owned
//   pullToReload_.setEnabled(true);         // any time; the header waits for viewDidLoad
//   pullToReload_.viewDidLoad();

#include <memory>

#include "Classes/shell/PullToReloadDrag.h"
#include "Classes/shell/UIPullToReloadHeaderView.h"

namespace ui {
class TableView;
}

namespace zarn {

// What pull-to-reload needs of its screen; the screen is also the header's delegate.
class PullToReloadHost : public UIPullToReloadHeaderViewDelegate {
public:
  // The table the header sits on and reloads.
  virtual std::shared_ptr<ui::TableView> pullToReloadTable() = 0;
  // The header's height: it reaches that far above the first row.
  virtual double pullToReloadHeaderHeight() = 0;
  // A pull was let go past the threshold: the reload has started.
  virtual void pullDownToReloadAction() = 0;
};

class PullToReload {
public:
  static constexpr double kHeaderWidth = 320;

  void setHost(std::weak_ptr<PullToReloadHost> host) { host_ = std::move(host); }

  bool enabled() const { return enabled_; }
  // On: makes the header once the view has loaded and puts it on the table; off: takes it off.
  void setEnabled(bool enable);
  // The view has loaded: the header is made now when pull-to-reload is on.
  void viewDidLoad();
  // The view went: the header goes with it (a later load makes a new one).
  void viewDidUnload();

  std::shared_ptr<UIPullToReloadHeaderView> header() const { return header_; }
  // A drag is being tracked.
  bool armed() const { return drag_.armed(); }

  void willBeginDragging();
  void didScroll(double offsetY);
  void didEndDragging();
  // Puts a header that is loading back at rest at once (the reload is given up).
  void settle();

private:
  void makeHeader(PullToReloadHost& host);
  // The header while pull-to-reload is on.
  UIPullToReloadHeaderView* activeHeader() const { return enabled_ ? header_.get() : nullptr; }

  std::weak_ptr<PullToReloadHost> host_;
  std::shared_ptr<UIPullToReloadHeaderView> header_;
  PullToReloadDrag drag_;
  bool enabled_ = false;
  bool viewLoaded_ = false;
};

}  // namespace zarn
