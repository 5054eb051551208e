#include "Classes/interface/ViewGeometry.h"

#include <gtest/gtest.h>

#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ViewGeometryTest : public zarn::test::EnvironmentTest {};

TEST_F(ViewGeometryTest, FrameAccessorsAndChanges) {
  auto view = ui::View::create(ui::Rect(10, 20, 30, 40));
  EXPECT_EQ(zarn::right(*view), 40);
  EXPECT_EQ(zarn::bottom(*view), 60);
  zarn::setRight(*view, 100);
  zarn::setBottom(*view, 200);
  EXPECT_EQ(view->frame(), ui::Rect(70, 160, 30, 40));
  zarn::setCenterX(*view, 50);
  zarn::setWidth(*view, 10);
  EXPECT_EQ(view->frame(), ui::Rect(35, 160, 10, 40));
  EXPECT_EQ(zarn::centerY(*view), 180);

  zarn::changeWidth(*view, 5);
  zarn::changeHeight(*view, 6);
  zarn::changeX(*view, 7);
  zarn::changeY(*view, 8);
  EXPECT_EQ(view->frame(), ui::Rect(7, 8, 5, 6));
}

// One tree read by both rules: a view in a container in a scrolled table in a window at y 20.
TEST_F(ViewGeometryTest, ScreenPositionsByEachRule) {
  auto window = ui::Window::create(ui::Rect(0, 20, 320, 460));
  auto table = ui::ScrollView::create(ui::Rect(0, 50, 320, 300));
  table->setContentSize({320, 1000});
  table->setContentOffset({0, 100});
  auto container = ui::View::create(ui::Rect(10, 20, 200, 200));
  auto view = ui::View::create(ui::Rect(5, 5, 30, 30));
  container->addSubview(view);
  EXPECT_EQ(zarn::frameInScreen(*view), ui::Rect(15, 25, 30, 30));  // no window: every superview
  table->addSubview(container);
  window->addSubview(table);

  EXPECT_EQ(zarn::ttScreenY(*view), 5 + 20 + 50 + 20);
  EXPECT_EQ(zarn::screenViewY(*view), zarn::ttScreenY(*view) - 100);
  EXPECT_EQ(zarn::screenFrame(*view), ui::Rect(15, -5, 30, 30));     // the window's origin counts
  EXPECT_EQ(zarn::frameInScreen(*view), ui::Rect(15, -25, 30, 30));  // it stops below the window

  // A scroll view's own offset counts for screenFrame only.
  EXPECT_EQ(zarn::screenFrame(*table), ui::Rect(0, -30, 320, 300));
  EXPECT_EQ(zarn::frameInScreen(*table), ui::Rect(0, 50, 320, 300));
}

}  // namespace
