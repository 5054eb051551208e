// Which share interface a share button opens, and the geometry of the pickers, the chooser and
// the collage.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/output/AirPlayDetector.h"
#include "Classes/sharing/ShareActivities.h"
#include "Classes/sharing/ShareOptionsViewController.h"
#include "Classes/sharing/ZMGooglePlusActivity.h"
#include "Classes/sharing/ZMSocialActivityActionSheet.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/ShellNotifications.h"
#include "platform/foundation/MemoryTransport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLLoader.h"
#include "platform/media/WirelessRoutes.h"
#include "platform/system/AccountStore.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Composers.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "platform/vendor/googleplus/Share.h"
#include "platform/vendor/googleplus/SignIn.h"
#include "tests/sharing/ShareFixtures.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using namespace zarn::test;

// Shared by the table test and the single-case tests. Members are initialised in declaration
// order, so the loader is switched to the in-memory transport before the window or any share code
// is built.
class ShareRoutingTest : public EnvironmentTest {
protected:
  // The sheets' pictures are asked of a transport in the process; unanswered, they come back 404
  // and the cells show no picture.
  std::shared_ptr<ns::MemoryTransport> pictures = [] {
    auto transport = std::make_shared<ns::MemoryTransport>();
    ns::URLLoader::useTransport(transport);
    return transport;
  }();
  // The controller every share is presented from. Each test that calls useDevice puts it on screen
  // under the chosen device profile.
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::Window> window = ui::Window::create(ui::Screen::mainScreen()->bounds());
  // In root's view coordinates once useDevice adds it, so its frame stays (250, 400, 44, 44). The
  // popover cases compare anchors against this frame.
  std::shared_ptr<ui::View> button = std::make_shared<ui::View>(ui::Rect(250, 400, 44, 44));
  // Names of the movie notifications in arrival order, filled by the two observers below. Tests
  // compare the whole vector, so both order and count matter.
  std::vector<std::string> posted;
  ns::ObserverToken resumeObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kMovieShouldResumeNotification, [this](const ns::Notification&) { posted.push_back("resume"); });
  ns::ObserverToken pauseObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kMovieShouldPauseNotification, [this](const ns::Notification&) { posted.push_back("pause"); });
  // Counts of calls to the caller's completion and failure blocks. A share that calls neither
  // leaves both unchanged.
  int completed = 0;
  int failed = 0;

  // The device, its system version and whether it holds a Facebook account the application may see.
  void useDevice(bool tablet, const char* systemVersion, bool facebookAccount) {
    // Only two profiles are used, both at scale 2. The tablet is 768x1024 and the phone 320x480,
    // which is why sheet widths of 320 and 480 appear later.
    auto profile = tablet ? ui::DeviceProfile::pad768x1024at2() : ui::DeviceProfile::phone320x480at2();
    profile.systemVersion = systemVersion;
    ui::useDeviceProfile(profile);
    // The window is replaced after the profile is set, so root is laid out for the new device. The
    // button is added only after that.
    window = zarn::test::showControllerOnScreen(root);
    root->view()->addSubview(button);
    if (facebookAccount) {
      sys::AccountStore::addAccountForTesting({"acc-1", std::string(sys::kAccountTypeFacebook), "maren"});
      // The access request's result is ignored. runUntilIdle lets its callback finish before any
      // share reads which accounts are visible.
      sys::AccountStore().requestAccessToAccountsWithType(sys::kAccountTypeFacebook, {}, [](bool, const auto&) {});
      env.runUntilIdle();
    }
  }
  // A process-wide singleton, so state such as heldPopover and presentingViewControllerPhone
  // carries over between calls within one test.
  ZMSocialShareManager& manager() { return ZMSocialShareManager::defaultManager(); }
  ZMSocialShareManager::CompletionBlock completion() {
    return [this] { ++completed; };
  }
  ZMSocialShareManager::FailedBlock failedBlock() {
    return [this](const std::optional<zarn::Error>&) { ++failed; };
  }
  // Anchors the share at the fixture's button. The returned presentation converts to false when
  // nothing was presented through it, as in the icon-sheet and nothing cases.
  SharePresentation shareVideo(std::shared_ptr<ui::ViewController> controller) {
    return manager().onShareButtonTappedWithVideo(makeVideo(), button, std::move(controller), completion(),
                                                  failedBlock());
  }
  // Shares through the TV-channel entry point with channel index 0, anchored at a fixed rect in
  // root's view. Tests use it to show which blocks and notifications that path skips.
  SharePresentation shareTV() {
    return manager().onShareButtonTappedOnZarnTV(0, makeVideo(), root->view(), ui::Rect(10, 20, 30, 40), root,
                                                 completion(), failedBlock());
  }
  // Draining queued work alone does not finish a presentation. The one-second advance lets timed
  // steps run, such as the delayed dialog in the Google Plus test.
  void settle() {
    env.runUntilIdle();
    env.fastForwardBy(1s);
  }
  // Looked up afresh on each call rather than cached, so callers can also check that the sheet has
  // gone, when this returns null.
  static std::shared_ptr<ZMSocialActivityActionSheet> iconSheet() {
    // Returns the first visible sheet of the icon type and skips plain action sheets such as the
    // chooser.
    for (const auto& sheet : ui::ActionSheet::visibleActionSheets()) {
      if (auto icons = std::dynamic_pointer_cast<ZMSocialActivityActionSheet>(sheet)) return icons;
    }
    return nullptr;
  }
};

// One expected interface per routing case. Nothing means no sheet, no popover and no modal at all.
enum class Expect { SheetModal, SheetInPopover, IconSheet, TabletMenu, Nothing };
struct RoutingCase {
  const char* name;
  bool tablet;
  const char* system;
  bool account;
  Expect expect;
};

// Runs the fixture once per RoutingCase. The lambda at the end of the instantiation turns each
// case's name into the test's suffix.
class ShareRoutingTableTest : public ShareRoutingTest, public ::testing::WithParamInterface<RoutingCase> {};

// With a visible Facebook account on system 6, the phone gets a modal sheet and the tablet a
// popover. Without one, the phone falls back to the icon sheet and the tablet to the menu. System
// 5 behaves like the no-account case, and 4.3 shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Devices, ShareRoutingTableTest,
    ::testing::Values(RoutingCase{"PhoneSystem6WithAccount", false, "6.1", true, Expect::SheetModal},
                      RoutingCase{"TabletSystem6WithAccount", true, "6.0", true, Expect::SheetInPopover},
                      RoutingCase{"PhoneSystem6WithoutAccount", false, "6.1", false, Expect::IconSheet},
                      RoutingCase{"TabletSystem6WithoutAccount", true, "6.1", false, Expect::TabletMenu},
                      RoutingCase{"PhoneSystem5WithAccount", false, "5.1", true, Expect::IconSheet},
                      RoutingCase{"TabletSystem5", true, "5.0", false, Expect::TabletMenu},
                      RoutingCase{"PhoneSystem4", false, "4.3", true, Expect::Nothing},
                      RoutingCase{"TabletSystem4", true, "4.3", false, Expect::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ShareRoutingTableTest, TheDeviceDecidesTheInterface) {
  const RoutingCase& c = GetParam();
  useDevice(c.tablet, c.system, c.account);
  const SharePresentation shown = shareVideo(root);
  settle();
  switch (c.expect) {
    // Presented modally by the caller's controller, which the manager also remembers. The items
    // are the share text followed by the short link, in that order.
    case Expect::SheetModal: {
      const auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(shown.sheet);
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(shown.popover, nullptr);
      EXPECT_EQ(root->presentedViewController(), sheet);
      EXPECT_EQ(manager().presentingViewControllerPhone(), root);
      EXPECT_EQ(sheet->activityItems(),
                (std::vector<ns::Value>{"Watching Halo by Beyonce on ZARN for iPhone", kVideoShortLink}));
      EXPECT_EQ(sheet->excludedActivityTypes(),
                (std::vector<std::string>{std::string(ui::ActivityTypeAssignToContact),
                                          std::string(ui::ActivityTypePostToWeibo),
                                          std::string(ui::ActivityTypeCopyToPasteboard)}));
      // The custom Google Plus activity is offered last, after the system types that remain once
      // the three excluded types are removed.
      EXPECT_EQ(
          sheet->offeredActivityTypes(),
          (std::vector<std::string>{"ui.activity.PostToFacebook", "ui.activity.PostToTwitter", "ui.activity.Message",
                                    "ui.activity.Mail", "UIActivityTypePostToGooglePlus"}));
      EXPECT_EQ(sheet->applicationActivity(zarn::kActivityTypeGooglePlus)->activityTitle(), "Google Plus");
      break;
    }
    case Expect::SheetInPopover:
      ASSERT_NE(shown.popover, nullptr);
      EXPECT_NE(std::dynamic_pointer_cast<ui::ActivityViewController>(shown.popover->contentViewController()), nullptr);
      // Anchored at the button's frame in root's view with the arrow up. The manager keeps the
      // popover, so it outlives the returned value.
      EXPECT_EQ(shown.popover->arrowDirections(), ui::PopoverArrowDirectionUp);
      EXPECT_EQ(shown.popover->presentedInView(), root->view());
      EXPECT_EQ(shown.popover->presentedFromRect(), button->frame());
      EXPECT_EQ(manager().heldPopover(), shown.popover);
      EXPECT_TRUE(shown.popover->isPopoverVisible());
      // A sheet's size, not the screen's.
      EXPECT_EQ(shown.popover->popoverContentSize().width, 320);
      EXPECT_LT(shown.popover->popoverContentSize().height, 480);
      break;
    case Expect::IconSheet: {
      EXPECT_FALSE(shown);
      const auto sheet = iconSheet();
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(sheet->activities(),
                (std::vector<std::string>(zarn::kShareActivityTypes.begin(), zarn::kShareActivityTypes.end())));
      EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "Cancel");
      EXPECT_EQ(sheet->shownInView(), button);
      break;
    }
    case Expect::TabletMenu:
      ASSERT_NE(shown.popover, nullptr);
      EXPECT_NE(std::dynamic_pointer_cast<ShareOptionsViewController>(shown.popover->contentViewController()), nullptr);
      EXPECT_EQ(shown.popover->popoverContentSize(), (ui::Size{300, 210}));
      EXPECT_EQ(shown.popover->arrowDirections(), ui::PopoverArrowDirectionAny);
      // The button's own place, as its frame in its superview shows it.
      EXPECT_EQ(shown.popover->presentedFromRect(), button->bounds());
      EXPECT_EQ(shown.popover->presentedInView(), button);
      EXPECT_EQ(button->convertRectToView(button->bounds(), root->view().get()), button->frame());
      EXPECT_EQ(manager().heldPopover(), shown.popover);
      break;
    case Expect::Nothing:
      EXPECT_FALSE(shown);
      EXPECT_EQ(iconSheet(), nullptr);
      EXPECT_EQ(root->presentedViewController(), nullptr);
      EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
      break;
  }
}

// A single test walks through the phone, playlist and TV paths in turn, so the counts it checks
// are cumulative.
TEST_F(ShareRoutingTest, ThePhoneSheetEndsWithTheCallersBlocks) {
  useDevice(false, "6.1", true);
  auto shown = shareVideo(root);
  settle();
  // Mail opens its composer; the caller hears only once the mail is sent.
  ASSERT_TRUE(ui::tapShowing("Mail"));
  settle();
  EXPECT_NE(std::dynamic_pointer_cast<ui::MailComposeViewController>(shown.sheet->presentedViewController()), nullptr);
  // Opening the composer alone calls neither block. Only a sent mail counts as completion.
  EXPECT_EQ(completed + failed, 0);
  ASSERT_TRUE(ui::tapShowing("To"));
  ASSERT_TRUE(ui::typeKeys("friend@example.com"));
  ASSERT_TRUE(ui::tapShowing("Send"));
  settle();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  // After the share ends, the sheet is gone from root and the manager forgets the controller it
  // remembered.
  EXPECT_EQ(manager().presentingViewControllerPhone(), nullptr);

  shown = manager().onShareButtonTappedWithPlaylist(makePlaylist(), root->view(), ui::Rect(0, 0, 10, 10), root,
                                                    completion(), failedBlock());
  settle();
  ASSERT_TRUE(ui::tapShowing("Cancel"));
  settle();
  // Cancelling the playlist's sheet counts as failure, so failed becomes 1 while completed stays
  // 1.
  EXPECT_EQ(failed, 1);

  // The TV channel's sheet calls neither block.
  shown = shareTV();
  settle();
  ASSERT_TRUE(ui::tapShowing("Cancel"));
  settle();
  // Counts are unchanged from the playlist step, which shows that the TV sheet's cancel reached
  // neither block.
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ShareRoutingTest, AGooglePlusPickSignsInOnlyOnceThePhoneSheetHasClosed) {
  useDevice(false, "6.1", true);
  // Authorization is stored up front, so the pick can go straight to the share dialog.
  googleplus::SignIn::sharedInstance().storeAuthorizationForTesting();
  const auto shown = shareVideo(root);
  settle();
  const auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(shown.sheet);
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(ui::tapShowing("Google Plus"));
  env.runUntilIdle();
  // Nothing has opened yet after only draining work. The dialog waits for the sheet's dismissal,
  // which needs the time advance below.
  EXPECT_EQ(googleplus::Share::sharedInstance().dialogsOpened(), 0);
  env.fastForwardBy(1s);
  // The sheet has gone; the share dialog came up in its place.
  EXPECT_TRUE(std::dynamic_pointer_cast<googleplus::ShareDialog>(root->presentedViewController()));
  EXPECT_EQ(googleplus::Share::sharedInstance().openDialogURL(), std::optional<std::string>(kVideoShortLink));
}

TEST_F(ShareRoutingTest, WithoutAControllerTheRootPresentsAndNothingIsRemembered) {
  useDevice(false, "6.1", true);
  // With no controller given, root still ends up presenting the sheet, but
  // presentingViewControllerPhone stays null, unlike the SheetModal case.
  const auto shown = shareVideo(nullptr);
  settle();
  EXPECT_EQ(root->presentedViewController(), shown.sheet);
  EXPECT_EQ(manager().presentingViewControllerPhone(), nullptr);
}

TEST_F(ShareRoutingTest, TheGooglePlusActivityNeedsTheLinkAsSecondItem) {
  useDevice(false, "6.1", false);
  googleplus::SignIn::sharedInstance().storeAuthorizationForTesting();
  // Each list lacks a usable link as its second item: it is missing, null, empty, or contains a
  // space.
  const std::vector<std::vector<ns::Value>> unusable = {
      {"text only"}, {"text", nullptr}, {"text", ""}, {"text", "a b"}};
  for (const auto& items : unusable) {
    auto sheet = ui::ActivityViewController::create(items, {std::make_shared<ZMGooglePlusActivity>()});
    sheet->chooseActivity(zarn::kActivityTypeGooglePlus);
  }
  settle();
  // A failed pick must not leave the application ignoring touches, and must open no dialog.
  EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  EXPECT_EQ(googleplus::Share::sharedInstance().dialogsOpened(), 0);
}

TEST_F(ShareRoutingTest, CancellingTheIconSheetResumesAVideoButNotTheTVChannel) {
  useDevice(false, "6.1", false);
  // No settle follows, so both the sheet's appearance and the notification after Cancel happen
  // synchronously.
  shareVideo(root);
  ASSERT_NE(iconSheet(), nullptr);
  iconSheet()->pressButtonWithTitle("Cancel");
  EXPECT_EQ(posted, std::vector<std::string>{"resume"});

  shareTV();
  ASSERT_NE(iconSheet(), nullptr);
  iconSheet()->pressButtonWithTitle("Cancel");
  // Still a single "resume": the TV channel's cancel posts nothing.
  EXPECT_EQ(posted, std::vector<std::string>{"resume"});
}

TEST_F(ShareRoutingTest, AnIconTapClosesTheSheetAndSharesWithTheCallersBlocks) {
  useDevice(false, "6.1", false);
  // With mail unavailable, the mail icon's share fails. The failure block runs once, and no resume
  // is posted.
  ui::MailComposeViewController::setCanSendMailForTesting(false);
  shareVideo(root);
  ASSERT_NE(iconSheet(), nullptr);
  // As in the application, only the list of visible sheets holds the sheet: the tap that closes it
  // must not read it afterwards. A person finds the icon by the name under it.
  const auto mail = ui::touchablesShowing(iconSheet()->labels().at(2)->text());
  ASSERT_EQ(mail.size(), 1u);
  ASSERT_TRUE(mail[0].tap());
  // The sheet is already gone from the visible list right after the tap, before any settle.
  EXPECT_EQ(iconSheet(), nullptr);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(failed, 1);
}

// Every icon and caption of an icon sheet lies inside the sheet, above its cancel button, and no two
// of them overlap.
void expectGridInsideAndApart(const ZMSocialActivityActionSheet& sheet) {
  std::vector<ui::Rect> frames;
  // Frames are converted to window coordinates (a null target view), so icons, captions, cancel
  // button and sheet are compared in one space.
  for (const auto& icon : sheet.socialButtons()) frames.push_back(icon->convertRectToView(icon->bounds(), nullptr));
  for (const auto& label : sheet.labels()) frames.push_back(label->convertRectToView(label->bounds(), nullptr));
  const auto cancel = sheet.buttonAtIndex(sheet.cancelButtonIndex());
  const ui::Rect cancelFrame = cancel->convertRectToView(cancel->bounds(), nullptr);
  const ui::Rect inside = sheet.convertRectToView(sheet.bounds(), nullptr);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(inside.contains(frames[i])) << i;
    EXPECT_LE(frames[i].maxY(), cancelFrame.y()) << i;
    // Pairwise check over all icons and captions. The indices streamed into the message identify
    // the overlapping pair on failure.
    for (std::size_t j = i + 1; j < frames.size(); ++j) EXPECT_FALSE(frames[i].intersects(frames[j])) << i << ", " << j;
  }
}

TEST_F(ShareRoutingTest, TheIconSheetGrid) {
  struct Case {
    ui::InterfaceOrientation orientation;
    std::size_t titleLineFeeds;
    double holderHeight;
    // Holder-width units. For example, in portrait the holder is 320 wide, so 0.25 gives a centre
    // x of 80. In landscape it is 480, so 1.0/6 gives 80 and 5.0/6 gives 400.
    std::vector<ui::Point> iconTopCentres;  // in units of the holder width, and the row top
  };
  const std::vector<Case> cases = {
      {ui::InterfaceOrientation::Portrait, 10, 170, {{0.25, 30}, {0.5, 30}, {0.75, 30}, {0.25, 115}, {0.5, 115}}},
      {ui::InterfaceOrientation::LandscapeRight,
       7,
       85,
       {{1.0 / 6, 30}, {2.0 / 6, 30}, {3.0 / 6, 30}, {4.0 / 6, 30}, {5.0 / 6, 30}}},
  };
  for (const auto& c : cases) {
    ui::Application::sharedApplication().setStatusBarOrientation(c.orientation);
    const auto sheet = ZMSocialActivityActionSheet::create(
        std::vector<std::string>(zarn::kShareActivityTypes.begin(), zarn::kShareActivityTypes.end()), {}, "Cancel");
    EXPECT_EQ(sheet->title(), std::string(c.titleLineFeeds, '\n'));
    sheet->showInView(root->view());
    sheet->layoutIfNeeded();
    const auto holder = sheet->holderView();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->frame(), ui::Rect(0, 0, sheet->bounds().width(), c.holderHeight));
    const double width = holder->bounds().width();
    for (std::size_t i = 0; i < c.iconTopCentres.size(); ++i) {
      const auto& icon = sheet->socialButtons()[i];
      const auto& label = sheet->labels()[i];
      EXPECT_DOUBLE_EQ(icon->center().x, width * c.iconTopCentres[i].x);
      EXPECT_DOUBLE_EQ(icon->frame().y(), c.iconTopCentres[i].y);
      EXPECT_EQ(icon->frame().size, (ui::Size{58, 58}));
      // Tags run from 100 upward in activity order, one per icon.
      EXPECT_EQ(icon->tag(), 100 + static_cast<int>(i));
      EXPECT_DOUBLE_EQ(label->center().x, icon->center().x);
      // Each caption starts right under its 58-high icon, shares its centre, and is at most 25
      // wider than the icon and 20 high.
      EXPECT_DOUBLE_EQ(label->frame().y(), c.iconTopCentres[i].y + 58);
      EXPECT_LE(label->frame().width(), 58 + 25);
      EXPECT_LE(label->frame().height(), 20);
    }
    EXPECT_EQ(sheet->labels()[4]->text(), "Google Plus");
    // As wide as the turned interface: every icon and caption inside the sheet, none overlapping.
    EXPECT_EQ(sheet->bounds().width(), ui::isLandscape(c.orientation) ? 480 : 320);
    expectGridInsideAndApart(*sheet);
  }
  // Shown in portrait, then turned: one row of five in the landscape sheet's room.
  ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
  const auto sheet = ZMSocialActivityActionSheet::create(
      std::vector<std::string>(zarn::kShareActivityTypes.begin(), zarn::kShareActivityTypes.end()), {}, "Cancel");
  sheet->showInView(root->view());
  // Turning the interface after showing rebuilds the title, width and holder to the landscape
  // values, without a new sheet.
  ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(sheet->title(), std::string(7, '\n'));
  EXPECT_EQ(sheet->bounds().width(), 480);
  EXPECT_EQ(sheet->holderView()->frame().height(), 85);
  expectGridInsideAndApart(*sheet);
}

TEST_F(ShareRoutingTest, TheTabletMenuShowsTheButtonsTheDeviceCanUse) {
  struct Case {
    bool mail;
    bool sms;
    double height;
    std::optional<double> mailX;
    std::optional<double> smsX;
  };
  // Shown senders fill the second row from x 19, mail before SMS. A lone sender moves to 19, and
  // with neither the menu drops to 110 high.
  const std::vector<Case> cases = {
      {true, true, 210, 115, 19},
      {true, false, 210, 19, std::nullopt},
      {false, true, 210, std::nullopt, 19},
      {false, false, 110, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    ui::MailComposeViewController::setCanSendMailForTesting(c.mail);
    ui::MessageComposeViewController::setCanSendTextForTesting(c.sms);
    const auto menu = ShareOptionsViewController::create();
    // Loads the view so the buttons exist before their frames are moved.
    menu->view();
    // Wherever the second row starts, the menu places the buttons it shows.
    for (const auto& b : {menu->mailButton(), menu->smsButton()}) {
      // Every button is pushed to x 250 first, so the expected positions can only come from
      // viewWillAppear re-placing them.
      b->setFrame(ui::Rect(250, b->frame().y(), b->frame().width(), b->frame().height()));
    }
    menu->viewWillAppear(false);
    EXPECT_EQ(menu->view()->frame().height(), c.height);
    EXPECT_EQ(menu->mailButton()->isHidden(), !c.mail);
    EXPECT_EQ(menu->smsButton()->isHidden(), !c.sms);
    if (c.mailX) EXPECT_EQ(menu->mailButton()->frame().x(), *c.mailX);
    if (c.smsX) EXPECT_EQ(menu->smsButton()->frame().x(), *c.smsX);
    // Facebook, Twitter and Google Plus show in every case, whatever mail and SMS allow.
    EXPECT_FALSE(menu->facebookButton()->isHidden());
    EXPECT_FALSE(menu->twitterButton()->isHidden());
    EXPECT_FALSE(menu->googlePlusButton()->isHidden());
  }
  // Each sender's name shows whole on one line under its icon, inside the menu.
  ui::MailComposeViewController::setCanSendMailForTesting(true);
  ui::MessageComposeViewController::setCanSendTextForTesting(true);
  const auto menu = ShareOptionsViewController::create();
  menu->view();
  menu->viewWillAppear(false);
  menu->view()->layoutIfNeeded();
  for (const auto& b : {menu->facebookButton(), menu->twitterButton(), menu->googlePlusButton(), menu->mailButton(),
                        menu->smsButton()}) {
    SCOPED_TRACE(b->currentTitle());
    const auto caption = b->titleLabel();
    // Measured against near-unbounded room, so the caption must be at least as wide as its title
    // on one unwrapped line.
    EXPECT_GE(caption->frame().width(), ui::sizeWithFont(b->currentTitle(), caption->font(), {1e6, 1e6}).width);
    EXPECT_GE(caption->frame().y(), b->imageView()->frame().maxY());
    EXPECT_TRUE(menu->view()->bounds().contains(b->convertRectToView(caption->frame(), menu->view().get())));
  }
}

// A choice closes the menu before its sender runs: a composer comes up alone, and no second choice
// is offered while it is up.
TEST_F(ShareRoutingTest, ATabletMenuChoiceClosesItsPopover) {
  useDevice(true, "6.1", false);
  ui::MailComposeViewController::setCanSendMailForTesting(true);
  const auto shown = shareVideo(root);
  ASSERT_NE(shown.popover, nullptr);
  const auto mail = ui::touchablesShowing("Mail");
  ASSERT_EQ(mail.size(), 1u);
  ASSERT_TRUE(mail[0].tap());
  settle();
  // The popover is closed and the composer is presented by root. No other menu button remains
  // touchable, so a second choice cannot be made while the composer is up.
  EXPECT_FALSE(shown.popover->isPopoverVisible());
  EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
  EXPECT_NE(std::dynamic_pointer_cast<ui::MailComposeViewController>(root->presentedViewController()), nullptr);
  EXPECT_TRUE(ui::touchablesShowing("Twitter").empty());
}

TEST_F(ShareRoutingTest, ATabletMenuPickPausesAndHandsTheTypeOn) {
  useDevice(true, "6.1", false);
  ui::MessageComposeViewController::setCanSendTextForTesting(true);
  std::vector<std::string> picked;
  for (const std::string& title :
       {zarn::titleForActivity(zarn::kActivityTypeFacebook), zarn::titleForActivity(zarn::kActivityTypeMessages)}) {
    const auto shown = shareVideo(root);
    ASSERT_NE(shown.popover, nullptr);
    const auto menu = std::dynamic_pointer_cast<ShareOptionsViewController>(shown.popover->contentViewController());
    ASSERT_NE(menu, nullptr);
    // Replaces the menu's callback so each pick's activity type is recorded in tap order.
    menu->setActivityButtonTapped([&](const std::string& type) { picked.push_back(type); });
    // The menu shows in its popover, where a person touches its buttons.
    const auto found = ui::touchablesShowing(title);
    ASSERT_EQ(found.size(), 1u) << title;
    ASSERT_TRUE(found[0].tap()) << title;
    // Dismissed before the next share, so only one menu is on screen and the next title matches
    // exactly one touchable.
    shown.popover->dismissPopoverAnimated(false);
  }
  EXPECT_EQ(picked, (std::vector<std::string>{std::string(zarn::kActivityTypeFacebook),
                                              std::string(zarn::kActivityTypeMessages)}));
  EXPECT_EQ(posted, (std::vector<std::string>{"pause", "pause"}));
}

TEST_F(ShareRoutingTest, ATabletMenuPickLeavesAVideoOnAnExternalScreenOverAWirelessRoutePlaying) {
  struct Case {
    bool externalScreen;
    bool wirelessRoute;
    bool pauses;
  };
  // Only an external screen together with a wireless route leaves the video playing. Either alone
  // still pauses it.
  const std::vector<Case> cases = {{true, true, false}, {true, false, true}, {false, true, true}};
  // Monitoring starts once, before the loop, so each case's screen and route changes are observed
  // by the same detector.
  AirPlayDetector::defaultDetector().startMonitoring(window);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "external screen " << c.externalScreen << ", wireless route "
                                      << c.wirelessRoute);
    media::WirelessRoutes::setAvailable(c.wirelessRoute);
    const auto screen = c.externalScreen ? ui::Screen::connectExternalScreen({1920, 1080}) : nullptr;
    posted.clear();
    const auto menu = ShareOptionsViewController::create();
    menu->setActivityButtonTapped([](const std::string&) {});
    menu->view();
    // Fires the button's action directly, without a popover or device profile, to check only the
    // menu's pause decision.
    menu->googlePlusButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(posted, c.pauses ? std::vector<std::string>{"pause"} : std::vector<std::string>{});
    // Disconnected after each case, so the next case starts with no external screen.
    if (screen) ui::Screen::disconnectExternalScreen(screen);
  }
}

TEST_F(ShareRoutingTest, TheChooserMirrorsItsButtons) {
  useDevice(false, "6.1", false);
  for (const auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
    ui::Application::sharedApplication().setStatusBarOrientation(orientation);
    // The first button's inset from the left: 30 in portrait and 80 in landscape.
    const double x = orientation == ui::InterfaceOrientation::Portrait ? 30 : 80;
    const auto view = root->view();
    // A video together with a two-video playlist brings up the chooser first, instead of a share
    // interface.
    manager().onShareButtonTappedWithVideo(makeVideo(), makePlaylist({.videos = 2}), view, view->bounds(), root,
                                           completion(), failedBlock());
    const auto sheets = ui::ActionSheet::visibleActionSheets();
    ASSERT_EQ(sheets.size(), 1u);
    const auto sheet = sheets[0];
    EXPECT_EQ(sheet->title(), "\n\n\n\n\n");
    EXPECT_EQ(sheet->actionSheetStyle(), ui::ActionSheetStyle::BlackTranslucent);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "Cancel");
    std::vector<std::shared_ptr<ui::Button>> buttons;
    std::vector<std::shared_ptr<ui::Label>> captions;
    for (const auto& child : sheet->subviews()) {
      // The button holder is recognised only by its frame, the full view width and 100 high. Other
      // subviews of the sheet are skipped.
      if (child->frame() != ui::Rect(0, 0, view->bounds().width(), 100)) continue;
      for (const auto& item : child->subviews()) {
        if (auto b = std::dynamic_pointer_cast<ui::Button>(item)) buttons.push_back(b);
        if (auto l = std::dynamic_pointer_cast<ui::Label>(item)) captions.push_back(l);
      }
    }
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(buttons[0]->frame(), ui::Rect(x, 32, 122, 70));
    // The second button mirrors the first from the right edge. In portrait, 320 - 122 - 30 gives x
    // 168. In landscape, 480 - 122 - 80 gives 278.
    EXPECT_EQ(buttons[1]->frame(), ui::Rect(view->bounds().width() - 122 - x, 32, 122, 70));
    EXPECT_EQ(captions[0]->frame(), ui::Rect(x, 12, 122, 15));
    EXPECT_EQ(captions[0]->text(), "Share Playlist");
    EXPECT_EQ(captions[1]->text(), "Share Video");

    // The video button closes the chooser without resuming and opens the video's share.
    const auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(buttons[1]->gestureRecognizers().at(0));
    ASSERT_NE(tap, nullptr);
    // Drives the button's tap recogniser to Ended, which stands in for a touch on it.
    tap->transitionTo(ui::GestureRecognizer::State::Ended);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(posted.empty());
    ASSERT_NE(iconSheet(), nullptr);
    // Dismisses the icon sheet that opened, so the next orientation finds only its own chooser
    // among the visible sheets.
    iconSheet()->dismissWithClickedButtonIndex(0, false);
  }
}

TEST_F(ShareRoutingTest, TheCollageFillsUpToFourCells) {
  const auto collage = manager().createPlaylistCollage(makePlaylist({.videos = 3}), ui::Rect(0, 0, 117, 65));
  EXPECT_FALSE(collage->isUserInteractionEnabled());
  EXPECT_EQ(collage->layer().borderWidth, 0.5);
  EXPECT_EQ(collage->layer().borderColor, ui::Color::rgb(0.9, 0.9, 0.9, 0.9));
  std::vector<ui::Rect> cells;
  for (const auto& cell : collage->subviews()) cells.push_back(cell->frame());
  // Cells form a two-by-two grid with a margin of 1 and a gap of 2. Widths are (117 - 1 - 1 - 2) /
  // 2 = 56.5 and heights (65 - 1 - 1 - 2) / 2 = 30.5, so the second column starts at 1 + 56.5 + 2
  // = 59.5.
  EXPECT_EQ(cells, (std::vector<ui::Rect>{{1, 1, 56.5, 30.5}, {59.5, 1, 56.5, 30.5}, {1, 33.5, 56.5, 30.5}}));
  // Six videos still give four cells, the cap. The default playlist below gives none.
  EXPECT_EQ(manager().createPlaylistCollage(makePlaylist({.videos = 6}), ui::Rect(0, 0, 117, 65))->subviews().size(),
            4u);
  EXPECT_TRUE(manager().createPlaylistCollage(makePlaylist(), ui::Rect(0, 0, 117, 65))->subviews().empty());
}

}  // namespace
