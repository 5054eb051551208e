/*
 * Checks the kit's application lifecycle driver against a delegate that logs each callback as a
 * string, so whole call sequences compare in one assertion. Also covered are the recorded openURL
 * calls with a scripted answer, the terminate hook, device profiles that reset between tests, and
 * the vendor identifier kept in the library directory. resetAllSingletons stands for a new run
 * over the same data. The last test leaves a partial temporary file to check that the next read
 * clears it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Log = std::vector<std::string>;

class RecordingAppDelegate : public ui::ApplicationDelegate {
public:
  Log log;
  bool applicationDidFinishLaunchingWithOptions(ui::Application&, const ns::Value& options) override {
    // Logs the launch URL, or an empty string when the options carry none.
    log.push_back("launched " + ns::stringForKey(options, ui::UIApplicationLaunchOptionsURLKey).value_or(""));
    return true;
  }
  void applicationDidBecomeActive(ui::Application&) override { log.push_back("active"); }
  void applicationWillResignActive(ui::Application&) override { log.push_back("resign"); }
  void applicationDidEnterBackground(ui::Application&) override { log.push_back("background"); }
  void applicationWillEnterForeground(ui::Application&) override { log.push_back("foreground"); }
  bool applicationOpenURL(ui::Application&, const std::string& url, const std::string& source,
                          const ns::Value&) override {
    log.push_back("open " + url + " from " + source);
    return true;
  }
};

class ApplicationTest : public zarn::test::EnvironmentTest {};

TEST_F(ApplicationTest, LifecycleDriverDeliversEventsInOrderWithNotifications) {
  auto delegate = std::make_shared<RecordingAppDelegate>();
  Log notes;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(
      ui::UIApplicationDidEnterBackgroundNotification, [&](const ns::Notification& n) { notes.push_back(n.name); });
  ns::Value options = {{std::string(ui::UIApplicationLaunchOptionsURLKey), "zarn://video/1"},
                       {std::string(ui::UIApplicationLaunchOptionsSourceApplicationKey), "com.example.mail"}};
  EXPECT_TRUE(ui::ApplicationLifecycle::launch(delegate, options));
  ui::ApplicationLifecycle::enterBackground();
  ui::ApplicationLifecycle::enterForeground();
  // Launching with a URL delivers the open, tagged with its source, before the first "active".
  // Going to the background logs "resign" before "background", and coming back logs "foreground"
  // before "active".
  EXPECT_EQ(delegate->log, (Log{"launched zarn://video/1", "open zarn://video/1 from com.example.mail", "active",
                                "resign", "background", "foreground", "active"}));
  // Only the background notification is observed, so it is the only note recorded.
  EXPECT_EQ(notes, (Log{std::string(ui::UIApplicationDidEnterBackgroundNotification)}));
  EXPECT_EQ(ui::Application::sharedApplication().applicationState(), ui::ApplicationState::Active);
}

TEST_F(ApplicationTest, ALinkOpenedInTheBackgroundBringsTheApplicationForwardBeforeItBecomesActive) {
  // A sign-in that returns by a link must see the link before becoming active, which ends a sign-in
  // still waiting as cancelled.
  auto delegate = std::make_shared<RecordingAppDelegate>();
  ui::ApplicationLifecycle::launch(delegate);
  // Logged while active, before the log is cleared below.
  ui::ApplicationLifecycle::openURL("zarn://while-active", "a");
  ui::ApplicationLifecycle::enterBackground();
  delegate->log.clear();

  EXPECT_TRUE(ui::ApplicationLifecycle::openURL("fb1://authorize#access_token=t", "b"));

  // A link arriving in the background first brings the app forward, is then opened, and only after
  // that makes the app active.
  EXPECT_EQ(delegate->log, (Log{"foreground", "open fb1://authorize#access_token=t from b", "active"}));
  EXPECT_EQ(ui::Application::sharedApplication().applicationState(), ui::ApplicationState::Active);
}

TEST_F(ApplicationTest, OpenURLIsRecordedWithAScriptedAnswerAndTerminateRunsTheHook) {
  auto& app = ui::Application::sharedApplication();
  // Answers true only for URLs that begin with "https:", since rfind at position 0 checks the
  // prefix.
  app.setOpenURLHandler([](const std::string& url) { return url.rfind("https:", 0) == 0; });
  EXPECT_TRUE(app.openURL("https://example.com/app"));
  EXPECT_FALSE(app.openURL("itms-services://x"));
  // Each call is recorded whether the handler accepted it or not.
  EXPECT_EQ(app.openedURLs(), (Log{"https://example.com/app", "itms-services://x"}));

  int status = -1;
  app.setTerminateHook([&](int s) { status = s; });
  app.terminate(0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(app.terminationStatus(), 0);
}

TEST_F(ApplicationTest, DeviceProfilesSetTheScreenAndTheDeviceAndResetBetweenTests) {
  // The default profile: a 320 x 480 phone at scale 2, status bar shown.
  EXPECT_EQ(ui::Screen::mainScreen()->bounds(), ui::Rect(0, 0, 320, 480));
  EXPECT_EQ(ui::Screen::mainScreen()->scale(), 2);
  // Taking the 20-point status bar off the top of the 320 x 480 screen leaves this frame.
  EXPECT_EQ(ui::Screen::mainScreen()->applicationFrame(), ui::Rect(0, 20, 320, 460));
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at1());
  EXPECT_EQ(ui::Screen::mainScreen()->bounds(), ui::Rect(0, 0, 768, 1024));
  EXPECT_EQ(ui::Device::currentDevice().userInterfaceIdiom(), ui::UserInterfaceIdiom::Pad);
  EXPECT_EQ(ui::Device::currentDevice().model(), "iPad");
  ui::Application::sharedApplication().setStatusBarHidden(true);
  // With the status bar hidden, the application frame is the whole screen.
  EXPECT_EQ(ui::Screen::mainScreen()->applicationFrame(), ui::Rect(0, 0, 768, 1024));
  // Kept in a variable so the second screen stays connected for the count below.
  auto external = ui::Screen::connectExternalScreen({1280, 720});
  EXPECT_EQ(ui::Screen::screens().size(), 2u);
}

// Relies on the test above having changed the profile, status bar and screens; all must be back to
// their defaults here.
TEST_F(ApplicationTest, ProfileChosenByAnEarlierTestIsGone) {
  EXPECT_EQ(ui::Device::currentDevice().userInterfaceIdiom(), ui::UserInterfaceIdiom::Phone);
  EXPECT_EQ(ui::Screen::screens().size(), 1u);
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
}

TEST_F(ApplicationTest, TheIdentifierForTheVendorIsMadeOnceAndKeptWithTheApplicationsData) {
  const auto identifier = ui::Device::currentDevice().identifierForVendor();
  // 36 characters with '-' at index 8 is the textual UUID layout.
  EXPECT_EQ(identifier.size(), 36u);
  EXPECT_EQ(identifier[8], '-');

  ns::resetAllSingletons();  // a new run over the same data
  EXPECT_EQ(ui::Device::currentDevice().identifierForVendor(), identifier);

  // Removing the stored file is what forces a new identifier on the next run.
  std::filesystem::remove(ns::libraryDirectory() / "VendorIdentifier");
  ns::resetAllSingletons();  // the application's data removed
  EXPECT_NE(ui::Device::currentDevice().identifierForVendor(), identifier);
}

// A kill during a write of the identifier leaves the write's temporary file: the next run clears it
// and keeps the identifier written before, or, when the kill came during the first write, writes
// one that lasts from then on.
TEST_F(ApplicationTest, AnIdentifierWriteKilledHalfWayIsClearedAndTheIdentifierKept) {
  namespace fs = std::filesystem;
  const fs::path stored = ns::libraryDirectory() / "VendorIdentifier";
  // The name of a write's temporary file, made by hand here as if a kill had left it.
  const fs::path leftover = ns::libraryDirectory() / "VendorIdentifier.tmp-2841907731";
  const auto leaveAKilledWrite = [&] {
    fs::create_directories(leftover.parent_path());
    std::ofstream(leftover) << "5f0c2a4e-81b3-4d";  // cut off where the kill came
  };

  // true: an identifier was stored before the killed write; false: the killed write was the first,
  // so nothing was stored.
  for (const bool writtenBefore : {true, false}) {
    SCOPED_TRACE(writtenBefore ? "a later write killed" : "the first write killed");
    // Starts each pass with no stored identifier, so the false pass truly has none.
    fs::remove(stored);
    std::string before;
    // Reading the identifier stores it, which gives the true pass its earlier value.
    if (writtenBefore) before = ui::Device::currentDevice().identifierForVendor();
    leaveAKilledWrite();

    ns::resetAllSingletons();  // the next launch
    const std::string identifier = ui::Device::currentDevice().identifierForVendor();
    EXPECT_FALSE(fs::exists(leftover));
    if (writtenBefore) EXPECT_EQ(identifier, before);
    // Whether kept or newly made, the identifier the run reports is the one now in the file.
    EXPECT_EQ(ns::readFile(stored).value_or(""), identifier);

    ns::resetAllSingletons();
    EXPECT_EQ(ui::Device::currentDevice().identifierForVendor(), identifier) << "the same from then on";
    // Fresh singletons for the next pass, so it reads the disk again.
    ns::resetAllSingletons();
  }
}

}  // namespace
