// The screen's pull-to-reload on its own, with a bare host: when the header is made, where it goes,
// and what reaches the host. The drag rules themselves are PullToReloadDrag's (tests/shell).

#include <gtest/gtest.h>

#include <memory>

#include "Classes/screens/PullToReload.h"
#include "platform/ui/TableView.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::PullToReload;
using zarn::UIPullToReloadHeaderView;

// A bare host with a 320 by 366 table. Its header height of 400 places the header at (0, -400),
// above the content, and 44 is the top inset it asks for after a reload.
struct TableHost : zarn::PullToReloadHost {
  std::shared_ptr<ui::TableView> table = ui::TableView::create(ui::Rect(0, 0, 320, 366));
  int reloads = 0;

  std::shared_ptr<ui::TableView> pullToReloadTable() override { return table; }
  double pullToReloadHeaderHeight() override { return 400; }
  void pullDownToReloadAction() override { ++reloads; }
  double topInsetAfterReload() override { return 44; }
};

class PullToReloadPartTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<TableHost> host = std::make_shared<TableHost>();
  PullToReload part;

  PullToReloadPartTest() { part.setHost(host); }
  // One whole drag: begin, scroll to y, let go. The tests use -80 as a pull past the threshold.
  void pull(double y) {
    part.willBeginDragging();
    part.didScroll(y);
    part.didEndDragging();
  }
};

// The header needs both the enabled flag and a loaded view. Disabling only detaches it,
// re-enabling puts the same header back, and unloading drops it, so the next load makes a new one.
TEST_F(PullToReloadPartTest, TheHeaderIsMadeOnceTheViewHasLoadedAndPullToReloadIsOn) {
  part.setEnabled(true);
  EXPECT_EQ(part.header(), nullptr) << "the view has not loaded";
  part.viewDidLoad();
  const auto header = part.header();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame(), ui::Rect(0, -400, 320, 400));
  EXPECT_EQ(header->superview(), host->table);
  EXPECT_EQ(header->delegate().lock(), host);

  part.setEnabled(false);
  EXPECT_EQ(header->superview(), nullptr);
  part.setEnabled(true);
  EXPECT_EQ(part.header(), header);
  EXPECT_EQ(header->superview(), host->table);

  part.viewDidUnload();
  EXPECT_EQ(part.header(), nullptr);
  EXPECT_EQ(header->superview(), nullptr);
  part.viewDidLoad();
  EXPECT_NE(part.header(), header) << "a new view gets a new header";
}

// The first pull past the threshold moves the header to loading and calls the host. Further pulls
// are ignored until settle resets the status and applies the host's 44-point inset.
TEST_F(PullToReloadPartTest, APullLetGoPastTheThresholdReachesTheHostOnceAndOnlyWhileOn) {
  part.viewDidLoad();
  pull(-80);
  EXPECT_EQ(part.header(), nullptr);
  EXPECT_EQ(host->reloads, 0) << "off: no header, no reload";

  part.setEnabled(true);
  pull(-80);
  EXPECT_EQ(host->reloads, 1);
  EXPECT_EQ(part.header()->status(), UIPullToReloadHeaderView::kStatusLoading);
  pull(-80);
  EXPECT_EQ(host->reloads, 1) << "a pull while loading changes nothing";

  part.settle();
  EXPECT_EQ(part.header()->status(), UIPullToReloadHeaderView::kStatusPullToReload);
  EXPECT_EQ(host->table->contentInset().top, 44) << "the host's inset after the reload";

  part.setEnabled(false);
  pull(-80);
  EXPECT_EQ(host->reloads, 1);
}

// With the host gone, a pull still moves the header to release-to-reload, but nothing starts
// loading and settle leaves it there. A part that never had a host has no table, so it makes no
// header.
TEST_F(PullToReloadPartTest, WithItsHostGoneNothingIsMadeOrCalled) {
  part.setEnabled(true);
  part.viewDidLoad();
  host.reset();
  pull(-80);
  part.settle();
  EXPECT_EQ(part.header()->status(), UIPullToReloadHeaderView::kStatusReleaseToReload);

  PullToReload orphan;
  orphan.setEnabled(true);
  orphan.viewDidLoad();
  EXPECT_EQ(orphan.header(), nullptr);
}

}  // namespace
