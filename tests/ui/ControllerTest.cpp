#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

using Log = std::vector<std::string>;

class Screen : public ui::ViewController {
public:
  Screen(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { log_.push_back(name_ + " didLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }
  void didReceiveMemoryWarning() override { log_.push_back(name_ + " memoryWarning"); }

private:
  std::string name_;
  Log& log_;
};

class ControllerTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ui::Window> showInWindow(const std::shared_ptr<ui::ViewController>& root) {
    auto window = ui::Window::create(ui::Screen::mainScreen()->bounds());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return window;
  }
  Log log;
};

TEST_F(ControllerTest, PushAndPopDeliverAppearanceInThePlatformsOrder) {
  auto a = std::make_shared<Screen>("A", log);
  auto b = std::make_shared<Screen>("B", log);
  auto c = std::make_shared<Screen>("C", log);
  auto nav = ui::NavigationController::create(a);
  EXPECT_TRUE(log.empty());  // views load lazily
  auto window = showInWindow(nav);
  EXPECT_EQ(log, (Log{"A didLoad", "A willAppear", "A didAppear"}));

  log.clear();
  nav->pushViewController(b, true);
  EXPECT_EQ(nav->topViewController(), b);
  EXPECT_EQ(log, (Log{"B didLoad", "A willDisappear", "B willAppear"}));
  env.fastForwardBy(349ms);
  EXPECT_EQ(log.size(), 3u);
  env.fastForwardBy(1ms);
  EXPECT_EQ(log, (Log{"B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
  EXPECT_EQ(b->view()->frame(), ui::Rect(0, 44, 320, 416));  // below the bar, in the 320 x 460 area
  EXPECT_EQ(b->navigationController(), nav);

  log.clear();
  nav->pushViewController(c, false);
  EXPECT_EQ(log, (Log{"C didLoad", "B willDisappear", "C willAppear", "B didDisappear", "C didAppear"}));

  log.clear();
  EXPECT_EQ(nav->popViewControllerAnimated(false), c);
  EXPECT_EQ(log, (Log{"C willDisappear", "B willAppear", "C didDisappear", "B didAppear"}));
  EXPECT_EQ(c->parentViewController(), nullptr);

  nav->pushViewController(c, false);
  log.clear();
  auto popped = nav->popToRootViewControllerAnimated(true);
  EXPECT_EQ(popped, (std::vector<std::shared_ptr<ui::ViewController>>{b, c}));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  env.fastForwardBy(1s);
  // Only the controller on show and the new top are told.
  EXPECT_EQ(log, (Log{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
}

TEST_F(ControllerTest, ModalPresentationAndDismissalInOrderWithCompletionsOnTheRunLoop) {
  auto a = std::make_shared<Screen>("A", log);
  auto b = std::make_shared<Screen>("B", log);
  auto window = showInWindow(a);
  log.clear();
  bool presented = false;
  a->presentViewController(b, true, [&] { presented = true; });
  EXPECT_EQ(log, (Log{"B didLoad", "A willDisappear", "B willAppear"}));
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), a);
  env.fastForwardBy(350ms);
  EXPECT_TRUE(presented);
  EXPECT_EQ(log, (Log{"B didLoad", "A willDisappear", "B willAppear", "B didAppear", "A didDisappear"}));
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{b->view()}));

  // A second presentation while one is up is refused with a log line.
  auto c = std::make_shared<Screen>("C", log);
  a->presentViewController(c, false);
  EXPECT_TRUE(env.logs().contains("refused to present"));
  EXPECT_EQ(a->presentedViewController(), b);

  log.clear();
  bool dismissed = false;
  b->dismissViewControllerAnimated(false, [&] { dismissed = true; });
  EXPECT_EQ(log, (Log{"B willDisappear", "A willAppear", "A didAppear", "B didDisappear"}));
  EXPECT_FALSE(dismissed);  // not animated: the completion comes on the next run-loop turn
  env.runUntilIdle();
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{a->view()}));
}

// A container that shows a screen in its view without keeping it as a child (the menu's content):
// what the screen presents comes up on the window's chain of presentations, over the whole window,
// where whatever comes up later finds it, and goes when the screen dismisses it.
TEST_F(ControllerTest, AScreenHeldInAnotherControllersViewPresentsThroughTheWindowsRoot) {
  auto root = std::make_shared<Screen>("R", log);
  auto content = std::make_shared<Screen>("C", log);
  auto nav = ui::NavigationController::create(content);
  auto window = showInWindow(root);
  root->view()->addSubview(nav->view());
  auto mail = std::make_shared<Screen>("M", log);
  content->presentViewController(mail, false);
  EXPECT_EQ(root->presentedViewController(), mail);
  EXPECT_EQ(mail->presentingViewController(), root);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{mail->view()}));

  // Over it, a player from the top of the window's chain; the mail leaves the window under it.
  auto player = std::make_shared<Screen>("P", log);
  root->presentedViewController()->presentViewController(player, false);
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{player->view()}));
  player->dismissViewControllerAnimated(false);
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{mail->view()}));

  content->dismissViewControllerAnimated(false);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{root->view()}));
  EXPECT_EQ(nav->view()->superview(), root->view());
}

TEST_F(ControllerTest, ContainmentAndMemoryWarningReachEveryLiveController) {
  auto parent = std::make_shared<Screen>("P", log);
  auto child = std::make_shared<Screen>("C", log);
  parent->addChildViewController(child);
  parent->view()->addSubview(child->view());
  child->didMoveToParentViewController(parent.get());
  auto window = showInWindow(parent);
  EXPECT_EQ(log, (Log{"P didLoad", "C didLoad", "P willAppear", "C willAppear", "P didAppear", "C didAppear"}));
  log.clear();
  ui::ApplicationLifecycle::receiveMemoryWarning();
  EXPECT_EQ(log, (Log{"P memoryWarning", "C memoryWarning"}));
  child->willMoveToParentViewController(nullptr);
  child->removeFromParentViewController();
  EXPECT_TRUE(parent->childViewControllers().empty());
  EXPECT_EQ(child->parentViewController(), nullptr);
}

}  // namespace

namespace {

class Turning : public Screen {
public:
  using Screen::Screen;
  unsigned mask = ui::InterfaceOrientationMaskAllButUpsideDown;
  ui::InterfaceOrientation preferred = ui::InterfaceOrientation::Portrait;
  Log* rotations = nullptr;
  unsigned supportedInterfaceOrientations() override { return mask; }
  ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return preferred; }
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, ns::TimeInterval) override {
    rotations->push_back("willRotate " + std::to_string(static_cast<int>(o)));
  }
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override {
    rotations->push_back("didRotateFrom " + std::to_string(static_cast<int>(from)));
  }
};

TEST_F(ControllerTest, RotationAsksTheControllerOnShowAndTurnsItsView) {
  auto root = std::make_shared<Turning>("R", log);
  Log rotations;
  root->rotations = &rotations;
  auto window = showInWindow(root);
  EXPECT_EQ(root->view()->frame(), ui::Rect(0, 20, 320, 460));
  EXPECT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::LandscapeRight));
  EXPECT_EQ(rotations, (Log{"willRotate 3", "didRotateFrom 1"}));
  EXPECT_EQ(ui::Application::sharedApplication().statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);
  // The interface is 480 x 300 on its side; the status bar takes the window's right edge.
  EXPECT_EQ(root->view()->bounds(), ui::Rect(0, 0, 480, 300));
  EXPECT_EQ(root->view()->frame(), ui::Rect(0, 0, 300, 480));

  root->mask = ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskLandscapeRight;
  EXPECT_FALSE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::LandscapeLeft));
  EXPECT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::Portrait));
  EXPECT_EQ(root->view()->frame(), ui::Rect(0, 20, 320, 460));
}

TEST_F(ControllerTest, APresentedControllerComesUpInAnOrientationItSupportsAndTurnsBackWhenItGoes) {
  Log rotations;
  auto root = std::make_shared<Turning>("R", log);
  root->rotations = &rotations;
  auto window = showInWindow(root);
  auto& app = ui::Application::sharedApplication();
  struct Case {
    unsigned mask;
    ui::InterfaceOrientation preferred, shown;
  };
  for (const Case& c : {Case{ui::InterfaceOrientationMaskLandscape, ui::InterfaceOrientation::LandscapeRight,
                             ui::InterfaceOrientation::LandscapeRight},
                        // A preferred orientation it does not support gives way to the first it does.
                        Case{ui::InterfaceOrientationMaskLandscape, ui::InterfaceOrientation::PortraitUpsideDown,
                             ui::InterfaceOrientation::LandscapeLeft}}) {
    SCOPED_TRACE(static_cast<int>(c.preferred));
    auto player = std::make_shared<Turning>("P", log);
    player->rotations = &rotations;
    player->mask = c.mask;
    player->preferred = c.preferred;
    root->presentViewController(player, false);
    EXPECT_EQ(app.statusBarOrientation(), c.shown);
    // Laid out on its side from the start, as the interface is: 480 x 300 below the status bar.
    EXPECT_EQ(player->view()->bounds(), ui::Rect(0, 0, 480, 300));
    EXPECT_EQ(player->view()->frame(), c.shown == ui::InterfaceOrientation::LandscapeRight ? ui::Rect(0, 0, 300, 480)
                                                                                           : ui::Rect(20, 0, 300, 480));
    EXPECT_TRUE(rotations.empty());  // it never stood upright: nothing turned under it

    root->dismissViewControllerAnimated(false);
    EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(root->view()->frame(), ui::Rect(0, 20, 320, 460));
  }
  // A controller that supports the interface's orientation comes up as it is.
  auto upright = std::make_shared<Turning>("U", log);
  root->presentViewController(upright, false);
  EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  EXPECT_EQ(upright->view()->frame(), ui::Rect(0, 20, 320, 460));
}

// A landscape-only controller comes up on the side the device is held; an interface turned under a
// controller it presents (to an orientation the host does not allow) turns back to one the host
// allows when that controller goes.
TEST_F(ControllerTest, APresentedControllerComesUpTheWayTheDeviceIsHeldAndItsHostGetsItsOrientationBack) {
  auto root = std::make_shared<Turning>("R", log);
  Log rotations;
  root->rotations = &rotations;
  auto window = showInWindow(root);
  auto& app = ui::Application::sharedApplication();
  auto& device = ui::Device::currentDevice();
  struct Case {
    ui::DeviceOrientation held;
    ui::InterfaceOrientation shown;
  };
  for (const Case& c : {Case{ui::DeviceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight},
                        Case{ui::DeviceOrientation::LandscapeRight, ui::InterfaceOrientation::LandscapeLeft},
                        // Held upright: the player's preferred side.
                        Case{ui::DeviceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft},
                        Case{ui::DeviceOrientation::FaceUp, ui::InterfaceOrientation::LandscapeLeft}}) {
    SCOPED_TRACE(static_cast<int>(c.held));
    device.setOrientation(c.held);
    auto player = std::make_shared<Turning>("P", log);
    player->rotations = &rotations;
    player->mask = ui::InterfaceOrientationMaskLandscape;
    player->preferred = ui::InterfaceOrientation::LandscapeLeft;
    root->presentViewController(player, false);
    EXPECT_EQ(app.statusBarOrientation(), c.shown);
    root->dismissViewControllerAnimated(false);
  }

  device.setOrientation(ui::DeviceOrientation::Portrait);
  auto player = std::make_shared<Turning>("P", log);
  player->rotations = &rotations;
  player->mask = ui::InterfaceOrientationMaskLandscape;
  root->presentViewController(player, false);
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeLeft);
  // A composer, which turns every way, over the player; the device turned upright under it.
  auto composer = std::make_shared<Turning>("C", log);
  composer->rotations = &rotations;
  player->presentViewController(composer, false);
  device.setOrientation(ui::DeviceOrientation::Portrait);
  ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::Portrait));
  EXPECT_EQ(composer->view()->frame(), ui::Rect(0, 20, 320, 460));
  player->dismissViewControllerAnimated(false);
  EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(player->view()->bounds(), ui::Rect(0, 0, 480, 300));
  EXPECT_EQ(player->view()->frame(), ui::Rect(20, 0, 300, 480));
  // Held landscape the other way round, the player comes back on that side.
  player->presentViewController(composer, false);
  device.setOrientation(ui::DeviceOrientation::Portrait);
  ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::Portrait));
  device.setOrientation(ui::DeviceOrientation::LandscapeLeft);
  player->dismissViewControllerAnimated(false);
  EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);
  EXPECT_EQ(player->view()->frame(), ui::Rect(0, 0, 300, 480));
}

TEST_F(ControllerTest, AControllerPresentedAfterTheStatusBarTurnedComesUpTurnedWithItsControlsInTheWindow) {
  auto root = std::make_shared<Turning>("R", log);
  auto window = showInWindow(root);
  auto& app = ui::Application::sharedApplication();
  // The caller turned the status bar first, then presented a landscape screen.
  app.setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
  auto player = std::make_shared<Turning>("P", log);
  player->mask = ui::InterfaceOrientationMaskLandscape;
  auto exit = ui::Button::create();
  exit->setTitle("Exit");
  exit->setFrame(ui::Rect(480 - 64, 0, 64, 40));  // laid out for the landscape screen
  player->view()->addSubview(exit);
  root->presentViewController(player, false);
  EXPECT_EQ(player->view()->bounds(), ui::Rect(0, 0, 480, 300));
  EXPECT_EQ(player->view()->frame(), ui::Rect(0, 0, 300, 480));
  // Its right-hand control shows inside the 320-point screen, where a finger reaches it.
  const auto found = ui::touchablesShowing("Exit");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].tap());
}

}  // namespace

namespace {

// Only the older rule: landscape only.
class OldStyleLandscape : public Screen {
public:
  using Screen::Screen;
  Log* rotations = nullptr;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override { return ui::isLandscape(o); }
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, ns::TimeInterval) override {
    rotations->push_back("presented willRotate " + std::to_string(static_cast<int>(o)));
  }
};

class Root : public Screen {
public:
  using Screen::Screen;
  Log* rotations = nullptr;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, ns::TimeInterval) override {
    rotations->push_back("root willRotate " + std::to_string(static_cast<int>(o)));
  }
};

TEST_F(ControllerTest, TheOlderRuleAnswersWhereTheNewerIsNotAndTheWholeHierarchyTurns) {
  Log rotations;
  auto root = std::make_shared<Root>("R", log);
  root->rotations = &rotations;
  auto window = showInWindow(root);
  auto player = std::make_shared<OldStyleLandscape>("P", log);
  player->rotations = &rotations;
  EXPECT_EQ(player->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskLandscape);
  // Neither rule answered: the phone's usual set.
  EXPECT_EQ(root->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskAllButUpsideDown);
  root->presentViewController(player, false);
  // Landscape only: it came up in the first landscape orientation.
  auto& app = ui::Application::sharedApplication();
  EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::LandscapeRight));
  EXPECT_EQ(rotations, (Log{"root willRotate 3", "presented willRotate 3"}));
  EXPECT_FALSE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::Portrait));

  // The status bar and the keyboard follow the interface's edges on the screen.
  EXPECT_EQ(app.statusBarFrame(), ui::Rect(300, 0, 20, 480));
  EXPECT_EQ(ui::Keyboard::shared().frame(), ui::Rect(0, 0, 162, 480));
  EXPECT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::LandscapeLeft));
  EXPECT_EQ(app.statusBarFrame(), ui::Rect(0, 0, 20, 480));
  EXPECT_EQ(ui::Keyboard::shared().frame(), ui::Rect(158, 0, 162, 480));
}

// The refresh panel's interface, as a screen adopts it.
class Refreshing {
public:
  virtual ~Refreshing() = default;
  virtual void refreshData() = 0;
};

class RefreshingScreen : public Screen, public Refreshing {
public:
  using Screen::Screen;
  int refreshes = 0;
  void refreshData() override { ++refreshes; }
};

TEST_F(ControllerTest, AnActionWithNoTargetTravelsTheResponderChainToTheControllerThatAdoptsIt) {
  auto screen = std::make_shared<RefreshingScreen>("S", log);
  auto window = showInWindow(screen);
  auto holder = ui::View::create(ui::Rect(0, 0, 320, 200));
  screen->view()->addSubview(holder);
  auto button = ui::Button::create(ui::Rect(0, 0, 100, 40));
  holder->addSubview(button);

  std::vector<ui::Responder*> chain;
  for (ui::Responder* r = button.get(); r; r = r->nextResponder()) chain.push_back(r);
  auto& app = ui::Application::sharedApplication();
  EXPECT_EQ(chain, (std::vector<ui::Responder*>{button.get(), holder.get(), screen->view().get(), screen.get(),
                                                window.get(), &app}));
  EXPECT_EQ(screen->view()->viewController(), screen.get());

  button->addTarget(
      nullptr,
      [&](ui::Control& sender) {
        ui::sendActionUpTheChain<Refreshing>(&sender, [](Refreshing& r) { r.refreshData(); });
      },
      ui::ControlEventTouchUpInside);
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(screen->refreshes, 1);

  // A presented controller passes actions on to the one that presents it once its view is out.
  auto sheet = std::make_shared<Screen>("Sheet", log);
  screen->presentViewController(sheet, false);
  sheet->view()->removeFromSuperview();
  EXPECT_EQ(sheet->nextResponder(), screen.get());
  EXPECT_TRUE(ui::sendActionUpTheChain<Refreshing>(sheet.get(), [](Refreshing& r) { r.refreshData(); }));
  EXPECT_EQ(screen->refreshes, 2);
  // Nobody up the chain adopts it: nothing happens.
  auto loose = ui::View::create();
  EXPECT_FALSE(ui::sendActionUpTheChain<Refreshing>(loose.get(), [](Refreshing& r) { r.refreshData(); }));
}

}  // namespace
