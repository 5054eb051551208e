/*
 * Checks the shell's styled-button factories. It covers how clear-background buttons size
 * themselves around an icon and title, and how the icon is found again by its tag. It also covers
 * the standard sizes of the other factories, image bar items, and the navigation bar background
 * under two system versions. Buttons come from free factory functions and are read back through
 * frames, insets, tagged subviews and taps on screen. The device profile is switched within a test
 * to reach the older-version branch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/shell/BarButtonItemHelpers.h"
#include "Classes/shell/NavigationBarBackground.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/shell/StyledButtons.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

class StyledButtonsTest : public zarn::test::EnvironmentTest {
protected:
  // Finds the icon image view by kStyledButtonIconTag. viewWithTag is called on a non-const
  // button, which is why the const_cast is there.
  static std::shared_ptr<ui::ImageView> icon(const ui::Button& button) {
    return std::dynamic_pointer_cast<ui::ImageView>(
        const_cast<ui::Button&>(button).viewWithTag(zarn::kStyledButtonIconTag));
  }
  const ui::Font font = ui::Font::systemFontOfSize(15);  // one line is 18 points high
  // A 20 x 20 icon at scale 1, shared by the tests.
  std::shared_ptr<ui::Image> icon20 = ui::Image::imageWithSize({20, 20}, 1, "icon");
};

TEST_F(StyledButtonsTest, ClearBackgroundButtonFitsShortLongAndCappedTitles) {
  struct Case {
    const char* name;
    std::string text;
    std::shared_ptr<ui::Image> icon;
    double minWidth, minHeight, maxWidth, maxHeight;
    ui::Size size;
    double iconX;
    double titleInset;
  };
  // In the long case the icon sits at half the 4 point padding, x 2. In the short case the 38
  // point group (9 + 5 + 20 + 4) is centred in 100, so the icon is at (100 - 38) / 2 + 2 = 33.
  const Case cases[] = {
      // "mmmmA" measures 60 x 18: 60 + 5 + 20 + 4 = 89 wide, 20 + 4 = 24 high.
      {"long", "mmmmA", icon20, 0, 0, 200, 40, {89, 24}, 2, 27},
      // "a" measures 9 x 18: the minimum size wins and the group is centred in it.
      {"short", "a", icon20, 100, 44, 200, 60, {100, 44}, 33, 58},
      // "aaaaa" measures 42 x 18: 42 + 5 + 4 passes the 48 x 20 maximum.
      {"capped", "aaaaa", nullptr, 0, 0, 48, 20, {48, 20}, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto button =
        zarn::buttonWithClearBackgroundWithText(c.text, c.icon, font, ui::Color::whiteColor(), ui::Color::grayColor(),
                                                5, c.minWidth, c.minHeight, c.maxWidth, c.maxHeight);
    EXPECT_EQ(button->bounds(), ui::Rect(ui::Point{}, c.size));
    auto view = icon(*button);
    ASSERT_TRUE(view);
    // Without an icon the tagged view still exists, at zero size.
    const ui::Size iconSize = c.icon ? c.icon->size() : ui::Size{};
    // The icon is centred vertically, for example (24 - 20) / 2 = 2 in the long case.
    EXPECT_EQ(view->frame(), ui::Rect(c.iconX, (c.size.height - iconSize.height) / 2, iconSize.width, iconSize.height));
    // The title inset is icon x + icon width + the spacing of 5: 2 + 20 + 5 = 27, 33 + 20 + 5 = 58
    // and 1 + 0 + 5 = 6.
    EXPECT_EQ(button->contentEdgeInsets(), (ui::EdgeInsets{0, c.titleInset, 0, 0}));
    EXPECT_EQ(button->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
    EXPECT_EQ(button->titleColorForState(ui::ControlStateHighlighted), ui::Color::grayColor());
  }
}

TEST_F(StyledButtonsTest, ReplacingTheIconNeedsTheTaggedView) {
  auto button = zarn::buttonWithClearBackgroundWithText("Play", icon20, font, ui::Color::whiteColor(),
                                                        ui::Color::grayColor(), 5, 0, 0, 200, 40);
  auto pause = ui::Image::imageWithSize({20, 20}, 1, "pause");
  // The new image goes into the tagged image view.
  zarn::replaceForegroundImage(*button, pause);
  EXPECT_EQ(icon(*button)->image(), pause);

  auto plain = ui::Button::create(ui::Rect(0, 0, 50, 20));
  // A button without the tagged view is left unchanged, and no image view is added.
  zarn::replaceForegroundImage(*plain, pause);
  EXPECT_EQ(plain->subviews().size(), 0u);
}

TEST_F(StyledButtonsTest, OtherFactoriesTakeAtLeastTheirStandardSize) {
  int taps = 0;
  auto blue =
      zarn::zarnBlueButtonWithStandardWidth(100, 300, 40, "Go", icon20, 5, 14, nullptr, [&](ui::Control&) { ++taps; });
  // The title fits, so the button keeps the standard 100 x 40, and the title gets a leading space.
  EXPECT_EQ(blue->frame().size, (ui::Size{100, 40}));
  EXPECT_EQ(blue->titleForState(ui::ControlStateNormal), " Go");
  auto window = zarn::test::showOnScreen(blue);
  // tap only reaches a button on screen, which is why showOnScreen comes first.
  EXPECT_TRUE(blue->tap());
  EXPECT_EQ(taps, 1);

  const std::string longText = "A very long call to action";
  auto grey = zarn::zarnBlueGrayButtonWithStandardWidth(50, 60, 30, longText, icon20);
  // When the title is too long for the 50 point standard width, the width is the bold 14 point
  // text width plus 20 for the icon plus 15.
  EXPECT_EQ(grey->frame().size,
            (ui::Size{ui::sizeWithFont(longText, ui::Font::boldSystemFontOfSize(14), {50, 30}).width + 20 + 15, 30}));

  auto facebook = zarn::facebookLoginButtonWithTarget(nullptr, [&](ui::Control&) { ++taps; });
  const ui::Size image = ui::Image::imageNamed("facebook_login_button.png")->size();
  EXPECT_EQ(facebook->frame().height(), image.height);
  EXPECT_GE(facebook->frame().width(), image.width);
  // The height matches the image and the width is at least the image's, with fixed content insets.
  EXPECT_EQ(facebook->contentEdgeInsets(), (ui::EdgeInsets{2, 75, 0, 124}));

  auto pill = zarn::buttonWith1PixelImage(ui::Image::imageWithSize({1, 1}), "", nullptr, font, ui::Color::blackColor(),
                                          6, 200, 80, 32, 4);
  // With an empty title the pill keeps its standard 80 x 32. It rounds its corners with radius 6
  // and clips its contents.
  EXPECT_EQ(pill->frame().size, (ui::Size{80, 32}));
  EXPECT_TRUE(pill->clipsToBounds());
  EXPECT_EQ(pill->layer().cornerRadius, 6);
}

TEST_F(StyledButtonsTest, ImageBarItemWrapsAButtonOfTheImageSizeThatAPersonFindsByItsLabel) {
  int taps = 0;
  auto item = zarn::barButtonItemWithImage(ui::Image::imageWithSize({30, 24}, 1, "menu"), "Menu", nullptr,
                                           [&](ui::Control&) { ++taps; });
  auto container = item->customView();
  ASSERT_TRUE(container);
  // The container and the button inside it both take the image size, 30 x 24.
  EXPECT_EQ(container->frame(), ui::Rect(0, 0, 30, 24));
  auto button = std::dynamic_pointer_cast<ui::Button>(container->subviews().at(0));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), ui::Rect(0, 0, 30, 24));
  auto window = zarn::test::showOnScreen(container);
  // Exactly one on-screen touchable answers to the label Menu, and tapping it runs the action
  // once.
  const auto found = ui::touchablesShowing("Menu");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].description(), "control \"Menu\" (tag 0)");
  EXPECT_TRUE(found[0].tap());
  EXPECT_EQ(taps, 1);
}

TEST_F(StyledButtonsTest, NavigationBarBackgroundBeforeAndFrom5) {
  auto bar = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, 320, 44));
  auto first = ui::Image::imageNamed("navbar_background.png");
  zarn::setBackgroundImage(*bar, first);
  // On the default profile the image becomes the bar's own background, and no tagged view is
  // added.
  EXPECT_EQ(bar->backgroundImage(), first);
  EXPECT_FALSE(bar->viewWithTag(zarn::kNavigationBarBackgroundTag));

  auto profile = ui::DeviceProfile::phone320x480at2();
  profile.systemVersion = "4.3";
  // With system version 4.3, setBackgroundImage takes the other path: it adds a tagged image view
  // inside the bar.
  ui::useDeviceProfile(profile);
  auto oldBar = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, 320, 44));
  zarn::setBackgroundImage(*oldBar, first);
  zarn::setBackgroundImage(*oldBar, ui::Image::imageWithSize({320, 44}, 1, "other.png"));  // the first image stays
  auto background = std::dynamic_pointer_cast<ui::ImageView>(oldBar->viewWithTag(zarn::kNavigationBarBackgroundTag));
  ASSERT_TRUE(background);
  EXPECT_EQ(background->image(), first);
  // Two calls still leave a single background view.
  EXPECT_EQ(oldBar->subviews().size(), 1u);

  // Whatever the bar gets later sits in front of it, also at index 0.
  auto title = ui::View::create();
  oldBar->insertSubview(title, 0);
  auto other = ui::View::create();
  oldBar->addSubview(other);
  oldBar->sendSubviewToBack(other);
  // The background stays first among the subviews, even after one view is inserted at 0 and
  // another is sent to the back.
  EXPECT_EQ(oldBar->subviews().front(), background);

  // After the reset between tests the next background brings the ordering back.
  ns::resetAllSingletons();
  // The profile is applied again after the reset, so the new bar also takes the 4.3 path.
  ui::useDeviceProfile(profile);
  auto nextBar = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, 320, 44));
  zarn::setBackgroundImage(*nextBar, first);
  nextBar->insertSubview(ui::View::create(), 0);
  EXPECT_EQ(nextBar->subviews().front()->tag(), zarn::kNavigationBarBackgroundTag);
}

}  // namespace
