#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Log = std::vector<std::string>;

class RecordingDelegate : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
public:
  Log log;
  void alertViewClickedButtonAtIndex(ui::AlertView&, int i) override { log.push_back("clicked " + std::to_string(i)); }
  void alertViewWillDismissWithButtonIndex(ui::AlertView&, int i) override {
    log.push_back("willDismiss " + std::to_string(i));
  }
  void alertViewDidDismissWithButtonIndex(ui::AlertView&, int i) override {
    log.push_back("didDismiss " + std::to_string(i));
  }
  void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int i) override {
    log.push_back("sheet clicked " + std::to_string(i));
  }
};

class AlertTest : public zarn::test::EnvironmentTest {};

TEST_F(AlertTest, APersonsPressReachesTheDelegateWithTheIndexInOrder) {
  auto delegate = std::make_shared<RecordingDelegate>();
  {
    auto alert = ui::AlertView::create("Title", "Message", delegate, std::string("Cancel"), {"Retry", "Later"});
    alert->setTag(100);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    alert->show();
  }
  // The kit keeps the shown alert; a test finds it as a person would, on screen.
  auto visible = ui::AlertView::visibleAlerts();
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0]->tag(), 100);
  EXPECT_TRUE(visible[0]->pressButtonWithTitle("Later"));
  EXPECT_EQ(delegate->log, (Log{"clicked 2", "willDismiss 2", "didDismiss 2"}));
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_FALSE(visible[0]->pressButtonAtIndex(0));  // gone: nothing more

  // The program's dismissal skips the click; tapping the alert's own button works like a press.
  delegate->log.clear();
  auto alert = ui::AlertView::create("T", "M", delegate, std::string("OK"));
  EXPECT_EQ(alert->titleLabel()->text(), "T");  // subclasses find the title label before showing
  alert->show();
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(delegate->log, (Log{"willDismiss 0", "didDismiss 0"}));
  delegate->log.clear();
  alert->show();
  EXPECT_TRUE(alert->buttonAtIndex(0)->tap());
  EXPECT_EQ(delegate->log, (Log{"clicked 0", "willDismiss 0", "didDismiss 0"}));
}

TEST_F(AlertTest, ActionSheetListsDestructiveFirstAndCancelLast) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto host = ui::View::create(ui::Rect(0, 0, 320, 480));
  auto sheet = ui::ActionSheet::create("Add to playlist", delegate, std::string("Cancel"), std::string("Delete"),
                                       {"New playlist", "Favourites"});
  EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
  EXPECT_EQ(sheet->cancelButtonIndex(), 3);
  sheet->showInView(host);
  EXPECT_EQ(sheet->shownInView(), host);
  ASSERT_EQ(ui::ActionSheet::visibleActionSheets().size(), 1u);
  EXPECT_TRUE(sheet->pressButtonWithTitle("Favourites"));
  EXPECT_EQ(delegate->log, (Log{"sheet clicked 2"}));
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AlertTest, ControlsAddedToASheetAreListedAndTakeAPersonsTap) {
  auto host = ui::View::create(ui::Rect(0, 0, 320, 480));
  auto sheet = ui::ActionSheet::create("\n\n\n", {}, std::string("Cancel"));
  auto grid = ui::View::create(ui::Rect(0, 0, 320, 100));
  std::vector<std::string> chosen;
  for (const char* name : {"Facebook", "Mail"}) {
    auto icon = ui::Button::create(ui::Rect(chosen.size() * 100.0, 30, 58, 58));
    icon->setAccessibilityLabel(name);
    icon->addTarget(
        nullptr, [&chosen, name](ui::Control&) { chosen.emplace_back(name); }, ui::ControlEventTouchUpInside);
    grid->addSubview(icon);
  }
  auto hidden = ui::Button::create(ui::Rect(200, 30, 58, 58));
  hidden->setAccessibilityLabel("Twitter");
  hidden->setHidden(true);
  grid->addSubview(hidden);
  sheet->addSubview(grid);
  sheet->showInView(host);

  std::vector<std::string> listed;
  for (const auto& t : ui::touchablesOnScreen()) listed.push_back(t.description());
  EXPECT_EQ(listed, (Log{"alert button 0 \"Cancel\"", "control \"Facebook\" (tag 0)", "control \"Mail\" (tag 0)"}));
  const auto mail = ui::touchablesShowing("Mail");
  ASSERT_EQ(mail.size(), 1u);
  EXPECT_TRUE(mail[0].tap());
  EXPECT_EQ(chosen, (Log{"Mail"}));
  sheet->dismissWithClickedButtonIndex(0, false);
  EXPECT_TRUE(ui::touchablesShowing("Mail").empty());
}

// A sheet lies along the interface's bottom edge, as wide as the interface in each orientation,
// and is laid out again when the interface turns while it is up.
TEST_F(AlertTest, ASheetTakesTheTurnedInterfacesWidthAndFollowsItWhenItTurns) {
  auto& app = ui::Application::sharedApplication();
  auto host = ui::View::create(ui::Rect(0, 0, 320, 480));
  struct Case {
    ui::InterfaceOrientation orientation;
    double width, interfaceHeight;
  };
  // Title 8 + 16 + 8, two buttons of 44 + 8, 8 below: 144 points tall.
  constexpr double kHeight = 144;
  for (const Case& c : {Case{ui::InterfaceOrientation::Portrait, 320, 480},
                        Case{ui::InterfaceOrientation::PortraitUpsideDown, 320, 480},
                        Case{ui::InterfaceOrientation::LandscapeLeft, 480, 320},
                        Case{ui::InterfaceOrientation::LandscapeRight, 480, 320}}) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    app.setStatusBarOrientation(c.orientation);
    auto sheet = ui::ActionSheet::create("Share", {}, std::string("Cancel"), std::nullopt, {"Mail"});
    sheet->showInView(host);
    EXPECT_EQ(sheet->frame(), ui::Rect(0, c.interfaceHeight - kHeight, c.width, kHeight));
    EXPECT_EQ(sheet->buttonAtIndex(0)->frame(), ui::Rect(20, 32, c.width - 40, 44));
    EXPECT_EQ(sheet->buttonAtIndex(1)->frame(), ui::Rect(20, 84, c.width - 40, 44));
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  }

  app.setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
  auto sheet = ui::ActionSheet::create("Share", {}, std::string("Cancel"), std::nullopt, {"Mail"});
  sheet->showInView(host);
  app.setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
  EXPECT_EQ(sheet->frame(), ui::Rect(0, 320 - kHeight, 480, kHeight));
  EXPECT_EQ(sheet->buttonAtIndex(1)->frame().width(), 440);
  // Dismissed, it no longer follows.
  sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  app.setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
  EXPECT_EQ(sheet->frame().width(), 480);
}

// A sheet belongs to the screen it was shown in: when that view leaves its window (a full-screen
// controller covers it, it moves into another window, it is removed), the sheet closes as by its
// cancel button. A press whose answer covers the view closes the sheet with the pressed button.
TEST_F(AlertTest, ASheetGoesWithTheViewItWasShownIn) {
  class DismissLog : public ui::ActionSheetDelegate {
  public:
    Log log;
    std::function<void()> onClick;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int i) override {
      log.push_back("clicked " + std::to_string(i));
      if (onClick) onClick();
    }
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int i) override {
      log.push_back("didDismiss " + std::to_string(i));
    }
  };
  auto root = std::make_shared<ui::ViewController>();
  const auto window = zarn::test::showControllerOnScreen(root);
  auto host = ui::View::create(ui::Rect(0, 0, 320, 200));
  auto elsewhere = ui::View::create(ui::Rect(0, 200, 320, 200));
  root->view()->addSubview(host);
  root->view()->addSubview(elsewhere);
  auto delegate = std::make_shared<DismissLog>();
  const auto show = [&](const std::shared_ptr<ui::View>& in) {
    delegate->log.clear();
    auto sheet = ui::ActionSheet::create("Share", delegate, std::string("Cancel"), std::nullopt, {"Mail"});
    sheet->showInView(in);
    return sheet;
  };

  // Another view going leaves it up.
  auto sheet = show(host);
  elsewhere->removeFromSuperview();
  EXPECT_TRUE(sheet->isVisible());

  // Covered by a full-screen controller.
  root->presentViewController(std::make_shared<ui::ViewController>(), false);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(delegate->log, (Log{"didDismiss 1"}));
  root->dismissViewControllerAnimated(false);

  // Moved into another window, as a panel docks into the main window.
  sheet = show(host);
  const auto other = ui::Window::create(ui::Screen::mainScreen()->bounds());
  other->addSubview(host);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(delegate->log, (Log{"didDismiss 1"}));
  EXPECT_TRUE(ui::ActionSheet::visibleActionSheets().empty());

  // The press of Mail presents a composer over the view: the sheet closes with Mail.
  root->view()->addSubview(host);
  sheet = show(host);
  delegate->onClick = [&] { root->presentViewController(std::make_shared<ui::ViewController>(), false); };
  EXPECT_TRUE(sheet->pressButtonWithTitle("Mail"));
  EXPECT_EQ(delegate->log, (Log{"clicked 0", "didDismiss 0"}));
}

// A screen that waits for a sheet to go (to follow a turn it held back) hears of it however it
// goes, after the sheet's delegate did.
TEST_F(AlertTest, WhatWaitsForASheetRunsOnceItIsDismissedHoweverThatComes) {
  auto host = ui::View::create(ui::Rect(0, 0, 320, 200));
  const auto window = zarn::test::showOnScreen(host);
  auto delegate = std::make_shared<RecordingDelegate>();
  Log log;
  const auto wait = [&](ui::ActionSheet& sheet, std::string what) {
    sheet.afterDismissal([&log, what] { log.push_back(what); });
  };
  auto sheet = ui::ActionSheet::create("Share", delegate, std::string("Cancel"), std::nullopt, {"Mail"});
  wait(*sheet, "not shown");
  sheet->showInView(host);
  wait(*sheet, "pressed");
  EXPECT_EQ(log, (Log{"not shown"}));
  EXPECT_TRUE(sheet->pressButtonWithTitle("Mail"));
  EXPECT_EQ(log, (Log{"not shown", "pressed"}));
  EXPECT_EQ(delegate->log, (Log{"sheet clicked 0"}));

  sheet->showInView(host);
  wait(*sheet, "its view gone");
  host->removeFromSuperview();
  EXPECT_EQ(log, (Log{"not shown", "pressed", "its view gone"}));
  sheet->pressButtonWithTitle("Cancel");
  EXPECT_EQ(log.size(), 3u);  // once
}

// A composer's alert is part of it: it goes when the composer is dismissed or covered, and a press
// of its own button is the person's, delivered whole.
TEST_F(AlertTest, AnAlertGoesWithTheViewItBelongsTo) {
  auto root = std::make_shared<ui::ViewController>();
  const auto window = zarn::test::showControllerOnScreen(root);
  auto delegate = std::make_shared<RecordingDelegate>();
  const auto composerWithAlert = [&] {
    auto composer = std::make_shared<ui::ViewController>();
    root->presentViewController(composer, false);
    delegate->log.clear();
    auto alert = ui::AlertView::create("Cannot Send Tweet", "", delegate, std::string("OK"));
    alert->showOwnedBy(composer->view());
    EXPECT_EQ(alert->owner(), composer->view());
    return std::pair{composer, alert};
  };

  // Covered by a full-screen controller (a link's player): the alert goes, the composer stays.
  auto [composer, alert] = composerWithAlert();
  composer->presentViewController(std::make_shared<ui::ViewController>(), false);
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(delegate->log, (Log{"willDismiss 0", "didDismiss 0"}));
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(root->presentedViewController(), composer);
  root->dismissViewControllerAnimated(false);

  // Dismissed (a player that presented it quit): the alert goes at once, no touch needed.
  std::tie(composer, alert) = composerWithAlert();
  root->dismissViewControllerAnimated(false);
  EXPECT_FALSE(alert->isVisible());
  EXPECT_FALSE(alert->owner());

  // Pressed: the person's OK, and the composer can then go without a second dismissal.
  std::tie(composer, alert) = composerWithAlert();
  EXPECT_TRUE(alert->pressButtonWithTitle("OK"));
  root->dismissViewControllerAnimated(false);
  EXPECT_EQ(delegate->log, (Log{"clicked 0", "willDismiss 0", "didDismiss 0"}));

  // An alert that belongs to no view stays whatever goes.
  auto plain = ui::AlertView::create("Plain", "", {}, std::string("OK"));
  plain->show();
  root->presentViewController(std::make_shared<ui::ViewController>(), false);
  EXPECT_TRUE(plain->isVisible());
}

}  // namespace
