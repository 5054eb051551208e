#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "Classes/shell/QXAlertCenter.h"
#include "Classes/shell/QXAlertView.h"
#include "Classes/shell/ShellTags.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::QXAlertCenter;

class HUDAlertTest : public zarn::test::EnvironmentTest {
protected:
  HUDAlertTest() { window->makeKeyAndVisible(); }

  // The message in the box on screen, or "" when no box is in the window.
  std::string shownMessage() const {
    auto box = window->viewWithTag(zarn::kHUDAlertViewTag);
    if (!box) return "";
    return std::static_pointer_cast<zarn::QXAlertView>(box)->text().value_or("");
  }

  std::shared_ptr<ui::Window> window = ui::Window::create(ui::Rect(0, 0, 320, 480));
};

TEST_F(HUDAlertTest, OneAlertAtATimeEachLeavingAfterZoomReadingTimeAndShrink) {
  auto& center = QXAlertCenter::defaultCenter();
  const std::string tenWords = "one two three four five six seven eight nine ten";
  center.postAlertWithMessage(tenWords, nullptr, false, true, false);
  center.postAlertWithMessage(std::string("Saved"), nullptr, false, true, false);
  EXPECT_EQ(shownMessage(), tenWords);
  EXPECT_EQ(center.alerts().size(), 2u);

  // Ten words read for 3 s: 0.15 s zoom + 3 s + 0.2 s shrink.
  env.fastForwardBy(3349ms);
  EXPECT_EQ(shownMessage(), tenWords);
  env.fastForwardBy(1ms);
  EXPECT_EQ(shownMessage(), "Saved");
  EXPECT_EQ(center.alerts().size(), 1u);

  // One word reads for the 1 s floor.
  env.fastForwardBy(1349ms);
  EXPECT_EQ(shownMessage(), "Saved");
  env.fastForwardBy(1ms);
  EXPECT_EQ(shownMessage(), "");
  EXPECT_FALSE(center.isActive());
  EXPECT_TRUE(center.alerts().empty());
}

TEST_F(HUDAlertTest, ReadingTimeCountsWhitespacePiecesWithAOneSecondFloor) {
  EXPECT_EQ(QXAlertCenter::readingTime(std::nullopt), 1.0);
  EXPECT_EQ(QXAlertCenter::readingTime(std::string("one two three")), 1.0);
  EXPECT_DOUBLE_EQ(QXAlertCenter::readingTime(std::string("a b c d e")), 1.5);
  EXPECT_DOUBLE_EQ(QXAlertCenter::readingTime(std::string("a  b\tc")), 1.2);  // every blank splits
}

TEST_F(HUDAlertTest, AnAlertThatDoesNotDisappearHoldsTheQueueUntilClosed) {
  auto& center = QXAlertCenter::defaultCenter();
  center.closeCurrentAlert();  // nothing on screen: nothing happens
  EXPECT_FALSE(center.isActive());

  center.postAlertWithMessage(std::string("Loading playlists..."), nullptr, false, false, true);
  center.postAlertWithMessage(std::string("Next"), nullptr, false, true, false);
  env.fastForwardBy(60s);
  EXPECT_EQ(shownMessage(), "Loading playlists...");

  // Closed without animation: gone at once, the next one shows without delay.
  center.closeCurrentAlertWithAnimation(false);
  EXPECT_EQ(shownMessage(), "Next");

  // Closing with animation waits out the reading time, then shrinks.
  center.postAlertWithMessage(std::string("Held"), nullptr, false, false, false);
  env.fastForwardBy(1350ms);
  EXPECT_EQ(shownMessage(), "Held");
  center.closeCurrentAlert();
  center.closeCurrentAlert();  // a second close does not shorten it
  env.fastForwardBy(1199ms);
  EXPECT_EQ(shownMessage(), "Held");
  env.fastForwardBy(1ms);
  EXPECT_EQ(shownMessage(), "");
}

TEST_F(HUDAlertTest, ALateAnimationEndOfAClosedAlertDoesNotCloseTheNextOne) {
  auto& center = QXAlertCenter::defaultCenter();
  center.postAlertWithMessage(std::string("First"), nullptr, false, true, false);
  center.postAlertWithMessage(std::string("Second"), nullptr, false, false, false);
  env.fastForwardBy(500ms);  // the first is waiting out its reading time
  center.closeCurrentAlertWithAnimation(false);
  EXPECT_EQ(shownMessage(), "Second");
  env.fastForwardBy(10s);
  EXPECT_EQ(shownMessage(), "Second");
  EXPECT_EQ(center.alerts().size(), 1u);
}

TEST_F(HUDAlertTest, ModalAlertDimsTheWindowUntilTheBoxGoes) {
  auto& center = QXAlertCenter::defaultCenter();
  center.postAlertWithMessage(std::string("Modal"));
  auto dimming = center.backgroundView();
  EXPECT_EQ(dimming->superview(), window);
  EXPECT_EQ(dimming->frame(), window->bounds());
  EXPECT_EQ(dimming->backgroundColor(), ui::Color::blackColor().withAlpha(0.2));
  // The box is in front of the dimming.
  EXPECT_EQ(window->subviews().back(), center.alertView());
  env.fastForwardBy(1350ms);
  EXPECT_EQ(dimming->superview(), nullptr);
  EXPECT_EQ(center.alertView()->superview(), nullptr);
}

TEST_F(HUDAlertTest, BoxSizesToTextIndicatorAndPictureAndZoomsInCentred) {
  auto& center = QXAlertCenter::defaultCenter();
  // The sizes follow QXAlertView.h: indicator 20 wide (b = 30), picture 12 high (a = 19); the
  // box is centred in the window, its origin cut to whole points.
  center.postAlertWithMessage(std::string("Loading"), ui::Image::imageWithSize({30, 12}), false, false, true);
  auto box = center.alertView();
  EXPECT_TRUE(zarn::test::windowsMatchSnapshot("hud-box-with-picture-and-indicator"));
  // It zooms in from twice its size to its own size, fading in.
  EXPECT_EQ(box->transform(), ui::AffineTransform::identity());
  EXPECT_EQ(box->alpha(), 1);

  // The next entry without an indicator drops it.
  center.postAlertWithMessage(std::string("Plain"), nullptr, false, true, false);
  center.closeCurrentAlertWithAnimation(false);
  EXPECT_FALSE(box->activityIndicatorView());
  EXPECT_TRUE(zarn::test::windowsMatchSnapshot("hud-box-plain"));
}

TEST_F(HUDAlertTest, ABoxHiddenWhileOnScreenShowsAgainForTheNextAlert) {
  auto& center = QXAlertCenter::defaultCenter();
  center.postAlertWithMessage(std::string("First"), nullptr, false, false, false);
  zarn::hideQXAlertModalView();
  EXPECT_TRUE(center.alertView()->isHidden());
  zarn::unhideQXAlertModalView();
  EXPECT_FALSE(center.alertView()->isHidden());
  zarn::hideQXAlertModalView();

  center.postAlertWithMessage(std::string("Second"), nullptr, false, false, false);
  center.closeCurrentAlertWithAnimation(false);
  EXPECT_EQ(shownMessage(), "Second");
  EXPECT_FALSE(center.alertView()->isHidden());
}

TEST_F(HUDAlertTest, TheBoxTurnsWithTheStatusBar) {
  auto& center = QXAlertCenter::defaultCenter();
  ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
  center.postAlertWithMessage(std::string("Turned"), nullptr, false, false, false);
  EXPECT_EQ(center.alertView()->transform(), ui::AffineTransform::makeRotation(-std::numbers::pi / 2));
  ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::PortraitUpsideDown);
  EXPECT_EQ(center.alertView()->transform(), ui::AffineTransform::makeRotation(std::numbers::pi));
}

TEST_F(HUDAlertTest, ABoxOfOddWidthKeepsItsSizeWhenItTurnsToLandscape) {
  auto& center = QXAlertCenter::defaultCenter();
  center.postAlertWithMessage(std::string("Turned over"), nullptr, false, false, false);
  env.fastForwardBy(1s);
  const ui::Size size = center.alertView()->bounds().size;
  ASSERT_EQ(std::fmod(size.width, 2), 1);
  ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
  env.fastForwardBy(1s);
  EXPECT_EQ(center.alertView()->bounds().size, size);
  // On screen it stands across: as high as it is wide.
  EXPECT_EQ(center.alertView()->frame().size, (ui::Size{size.height, size.width}));
}

TEST_F(HUDAlertTest, KeyboardHandlersCentreTheBoxInTheFreeArea) {
  auto& center = QXAlertCenter::defaultCenter();
  center.postAlertWithMessage(std::string("Typing"), nullptr, false, false, false);
  auto keyboardAt = [](double x, double y, double w, double h) {
    ns::Notification n;
    n.userInfo = ns::Value::object();
    n.userInfo[std::string(ui::UIKeyboardFrameEndUserInfoKey)] = {x, y, w, h};
    return n;
  };
  center.keyboardWillAppear(keyboardAt(0, 264, 320, 216));  // at the bottom: the part above it
  EXPECT_EQ(center.alertFrame(), ui::Rect(0, 0, 320, 264));
  EXPECT_EQ(center.alertView()->center(), (ui::Point{160, 132}));
  center.keyboardWillAppear(keyboardAt(0, 0, 320, 216));  // at the top: the part below it
  EXPECT_EQ(center.alertFrame(), ui::Rect(0, 216, 320, 264));
  center.keyboardWillDisappear({});
  EXPECT_EQ(center.alertFrame(), window->bounds());
  EXPECT_EQ(center.alertView()->center(), (ui::Point{160, 348}));  // it stays until the next alert
}

}  // namespace
