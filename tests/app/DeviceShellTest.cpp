// The built device shell, run as a person would run it: a script against the test's local service.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

// The process environment is declared here because runScript copies it entry by entry into the
// child's environment rather than passing it through unchanged.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The outcome of one shell run: status is the child's exit code, or -1 when the spawn failed or
// the child did not exit normally (for example, killed by a signal). output holds only what the
// child wrote to standard output, since standard error is discarded.
struct ShellRun {
  int status = -1;
  std::string output;
};

// Each test builds a script, runs the shell once or more through runScript, and then checks two
// things: the text the shell printed and the requests that reached the local service. Service
// replies are changed with replaceFixture or inject before the run they should affect.
class DeviceShellTest : public zarn::test::EnvironmentTest {
protected:
  // Tests read this service's recorded requests through requestsTo after a run, and count on exact
  // numbers, so every expectation assumes the requests seen come from this test's runs.
  zarn::service::Service& service = zarn::test::LocalService::start();

  // The device's home: fresh, or that of a person who has signed in before and seen this version
  // (the launch goes straight to the home screen), in France or in the United States (where the
  // live channel is offered). Each run gets a home of its own.
  enum class Home { Fresh, Returning, ReturningInTheUS };

  // The home is named after a counter that grows by one per call, so the first run in a test gets
  // device1, the second device2, and so on. No run ever reuses a home left by an earlier one.
  fs::path makeHome(Home kind) {
    const fs::path home = env.home() / ("device" + std::to_string(++runs_));
    // The Preferences folder is created even for a fresh home, so the shell always finds the
    // folder in place and only the preference file differs between kinds.
    fs::create_directories(home / "Library" / "Preferences");
    if (kind != Home::Fresh) {
      // Only Returning and ReturningInTheUS get a preference file. Its country is US for
      // ReturningInTheUS and FR otherwise, and its version is read from the running bundle, so the
      // file matches whatever build is under test.
      std::ofstream(home / "Library" / "Preferences" / "com.zarn.client.plist")
          << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>country_code</key><string>)"
          << (kind == Home::ReturningInTheUS ? "US" : "FR") << R"(</string>
<key>version_number</key><string>)"
          << ns::Bundle::mainBundle().shortVersionString() << R"(</string>
<key>has_ever_logged_in_before</key><true/>
</dict></plist>
)";
    }
    return home;
  }
  // The run counter is per fixture object, so it restarts with each test.
  int runs_ = 0;

  // More for the next run: options (a device) and environment variables (a settings file).
  std::vector<std::string> extraArguments;
  // Entries are NAME=VALUE strings. Neither list is ever cleared, so whatever a test sets applies
  // to every later run in that same test.
  std::vector<std::string> extraEnvironment;

  // Runs zarn in a home of its own, on Wi-Fi, the manual clock (unless asked for the real one) and
  // the local service.
  ShellRun runScript(const std::string& script, Home kind = Home::Fresh, bool manualClock = true) {
    // The home changes with each run, but the script and output files below sit at fixed paths
    // under env.home(). Each run overwrites them.
    const fs::path home = makeHome(kind);
    const fs::path scriptFile = env.home() / "script.txt";
    std::ofstream(scriptFile) << script;
    const fs::path outputFile = env.home() / "output.txt";

    // The executable is argv[0] and is also the path posix_spawn starts. The network, service and
    // script options come first, and any extra options follow them.
    std::vector<std::string> arguments = {
        ZARN_SHELL_EXECUTABLE, "--network", "wifi", "--service", zarn::test::LocalService::baseUrl(), "--script",
        scriptFile.string()};
    // Inserting at position 1 keeps the executable path first, so the option becomes the first
    // real argument.
    if (manualClock) arguments.insert(arguments.begin() + 1, "--manual-clock");
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      // rfind with position 0 only matches at the start, so this drops any inherited ZARN_HOME.
      // That way the child sees exactly one ZARN_HOME, the per-run home pushed next.
      if (std::string_view(*e).rfind("ZARN_HOME=", 0) != 0) environment.emplace_back(*e);
    }
    environment.push_back("ZARN_HOME=" + home.string());
    // A variable given again replaces the inherited one.
    std::erase_if(environment, [this](const std::string& inherited) {
      return std::any_of(extraEnvironment.begin(), extraEnvironment.end(), [&](const std::string& extra) {
        // Names are compared including their '=' sign. For example, an extra ASAN_OPTIONS=…
        // removes an inherited ASAN_OPTIONS=…, while a different variable that merely starts with
        // the same letters keeps its entry.
        return inherited.substr(0, inherited.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
      });
    });
    // The extra entries go last, after the inherited copies that share their names were erased, so
    // each such name appears once with the test's value.
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());

    std::vector<char*> argv;
    // data() gives writable pointers into the strings. Both vectors must stay unchanged until
    // posix_spawn returns, or these pointers would dangle.
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to the output file, created with owner-only permissions and truncated,
    // so each run's output starts empty. Standard error is sent to /dev/null, so no expectation
    // can ever match it.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn uses argv[0] as a path, without searching PATH. It returns an error number
    // rather than setting errno, which is why anything non-zero counts as failure.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ShellRun run;
    // On a failed spawn the run keeps its status of -1 and empty output, so status checks fail
    // while still printing the (empty) output.
    if (spawned != 0) return run;
    int status = 0;
    // Blocking until the child exits guarantees the output file is complete before it is read
    // below.
    waitpid(pid, &status, 0);
    // Only a normal exit yields a real status. Tests rely on 0 for a script that ran to its end
    // and 1 for one stopped by a failing command.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream text;
    text << std::ifstream(outputFile).rdbuf();
    run.output = text.str();
    return run;
  }
};

// A fresh home launches into the tutorial. The script describes the first panel, taps Next, and
// prints the resident memory before quitting.
TEST_F(DeviceShellTest, AScriptRunsTheLaunchToTheTutorialAndQuits) {
  const ShellRun run = runScript(
      "wait 1\n"
      "describe\n"
      "tap Next\n"
      "wait 1\n"
      "memory\n"
      "quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  // The pattern needs a first digit from 1 to 9, so a report of 0 KB, or one with leading zeros,
  // does not match.
  EXPECT_TRUE(std::regex_search(run.output, std::regex("memory: [1-9][0-9]* KB resident"))) << run.output;
  EXPECT_NE(run.output.find("launched: YES"), std::string::npos) << run.output;
  // Exactly one authentication request is expected, so a launch that signed in twice would fail
  // this test as well.
  EXPECT_EQ(service.requestsTo("/v2/authentication.json").size(), 1u);
  // A fresh home in the United States: the tutorial comes first.
  EXPECT_NE(run.output.find("on show: ZarnTutorialViewController"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Welcome to Zarn"), std::string::npos) << "describe shows the first panel";
  EXPECT_NE(run.output.find("tapped button \"Next\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("terminated with status 0"), std::string::npos) << run.output;
}

// From the home screen to a video's player, past its pre-roll ad.
std::string toTheVideo(const std::string& isrc) {
  // The video's identifier is spliced between two waits, giving the home screen time to come up
  // before the link is opened.
  return "wait 2\n"
         "open zarn://video/" +
         isrc +
         "\n"
         "wait 50\n";
}

// Runs in a returning home, so the launch skips the tutorial and the link opens from the home
// screen.
TEST_F(DeviceShellTest, ATouchOnThePlayerShowsItsControlsAndShareAndAddAreTapped) {
  const ShellRun run = runScript(toTheVideo("USV111300001") +
                                     "describe\n"
                                     "tap 160 240\n"
                                     "tap Share\n"
                                     "alert Cancel\n"
                                     "wait 1\n"
                                     "tap 160 240\n"
                                     // The scrub knob, dragged a third of the way along.
                                     "drag 300 342 300 180 0.5\n"
                                     "describe\n"
                                     "tap 160 240\n"
                                     "tap Add\n"
                                     "quit\n",
                                 Home::Returning);
  // Each checked text is a line the shell prints: echoes of taps and drags name the view that took
  // the touch, and describe lines list what can be touched.
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("on show: ZarnMoviePlayerController"), std::string::npos) << run.output;
  // The controls start hidden: a finger's touch on the player brings them.
  EXPECT_EQ(run.output.find("touchable: button \"Share\""), std::string::npos) << run.output;
  // The echo names the view the coordinates landed on, here the player's control view.
  EXPECT_NE(run.output.find("tapped 160 240: MoviePlayerControlView"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("dragged from 300 342 to 300 180: ScrubView"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("text=\"00:16\""), std::string::npos) << "the position the knob shows\n" << run.output;
  EXPECT_NE(run.output.find("tapped button \"Share\""), std::string::npos) << run.output;
  // The prompt's message is two line feeds, room for its field: it shows as an empty text.
  EXPECT_NE(run.output.find("tapped button \"Add\"\nalert up: \"New Playlist\": \"\" field \"Title\""),
            std::string::npos)
      << run.output;
}

TEST_F(DeviceShellTest, AnAlertsTagAndALinkHandedToTheSystemAreShown) {
  // Swapping the authentication reply before the run makes the launch in this run receive the
  // update-required answer.
  service.replaceFixture("GET", "/v2/authentication.json", "v2/authentication/update-required.json");
  const ShellRun run = runScript(
      "describe\n"
      "alert Update\n"
      "quit\n",
      Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  // The tag is printed exactly as the alert carries it. The test only matches it as text.
  EXPECT_NE(run.output.find("up: \"Update Required\" (tag 1208090004): \"A new version of Zarn is available"),
            std::string::npos)
      << run.output;
  // The three lines must be contiguous: the echo of the command, the pressed button, then the link
  // handed outside the application.
  EXPECT_NE(run.output.find("> alert Update\npressed \"Update\"\nleft the app: https://zarn.example/update\n"),
            std::string::npos)
      << run.output;
}

// Passing false leaves out --manual-clock, so the shell runs on real time.
TEST_F(DeviceShellTest, OnTheRealClockTheAdCountdownDoesNotHoldACommand) {
  // The pre-roll ad counts down four times a second; each command still ends once the replies are
  // in, so the countdown has barely moved when the person looks.
  const ShellRun run = runScript(
      "open zarn://video/USV111300001\n"
      "describe\n"
      "quit\n",
      Home::Returning, false);
  EXPECT_EQ(run.status, 0) << run.output;
  // The countdown is expected to still read 4 at describe, which is only possible if neither the
  // open nor the describe command waited out the ad's ticks.
  EXPECT_NE(run.output.find("Your video will begin in 4"), std::string::npos) << run.output;
}

// The shell echoes each command as "> " followed by the command before running it. The absence of
// "> describe" therefore shows the second command never started.
TEST_F(DeviceShellTest, AScriptStopsAtItsFirstFailingCommand) {
  const ShellRun run = runScript(
      "tap Nothing Shows This\n"
      "describe\n");
  // Exit status 1 marks a script cut short by an error.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("error: nothing that can be touched shows Nothing Shows This"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("> describe"), std::string::npos) << "the script stopped";
}

// What a person does with the keyboard and the pickers, the device's location and network, and
// the screens that stand in for outside components.

bool shows(const ShellRun& run, std::string_view text) { return run.output.find(text) != std::string::npos; }

// Through the tutorial to the sign-in landing screen's e-mail form (a fresh home in the US).
const char* const kToTheLogInForm =
    "tap Next\n"
    "tap Next\n"
    "tap Next\n"
    "tap Get Started\n"
    "wait 1\n"
    "tap TAP HERE\n"
    "wait 1\n";

// From the home screen to the settings (a returning home).
const char* const kToTheSettings =
    "wait 1\n"
    "drag 2 240 300 240\n"
    "wait 1\n"
    "tap Settings\n"
    "wait 1\n";

// Starts from the settings screen through kToTheSettings. The password is pasted rather than
// typed, and Return in the password field sends the log-in.
TEST_F(DeviceShellTest, TheLastFmLogInIsSentByTheReturnKeyOfItsPasswordField) {
  const ShellRun run = runScript(std::string(kToTheSettings) +
                                     "tap Last.fm\n"
                                     "wait 1\n"
                                     "tap Connect with Last.fm\n"
                                     "wait 1\n"
                                     "tap Last.fm username\n"
                                     "type zarnfan\n"
                                     "return\n"
                                     "tap Last.fm password\n"
                                     "paste correct-horse\n"
                                     "return\n"
                                     "wait 1\n"
                                     "describe\n"
                                     "quit\n",
                                 Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  // A single request under the /2.0/ path shows that the log-in was sent once.
  EXPECT_EQ(service.requestsTo("/2.0/").size(), 1u);
  // The Return key's echo names the key's label ("Go"), and the next line shows the Last.fm screen
  // coming up right after.
  EXPECT_TRUE(shows(run, "> return\npressed Go\non show: ZarnLastFmViewController\n")) << run.output;
  EXPECT_TRUE(shows(run, "touchable: row 0.0 \"Scrobble to Last.fm\"")) << run.output;
}

// The address typed first ends in .cox. A backspace and then m turn it into .com, which the last
// request body must carry (see the username check below).
TEST_F(DeviceShellTest, AWrongPasswordIsRetypedAndLogInIsScrolledAboveTheKeyboard) {
  const ShellRun run = runScript(std::string(kToTheLogInForm) +
                                 "tap E-mail address\n"
                                 "type fan@example.cox\n"
                                 "backspace\n"
                                 "type m\n"
                                 "return\n"
                                 "paste wrong horse\n"
                                 "tap LOG IN\n"
                                 "alert OK\n"
                                 // The password field edited again: the first key replaces its text.
                                 "tap Password\n"
                                 "paste correct-horse\n"
                                 "tap LOG IN\n"
                                 "wait 1\n"
                                 "quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  // Return in the e-mail field reports the key labelled Next and moves to the password field,
  // where the paste that follows lands.
  EXPECT_TRUE(shows(run, "> return\npressed Next\n")) << "from the e-mail address to the password\n" << run.output;
  // The form scrolled by 145 points so the LOG IN button could be reached, then tapped, and the
  // server's refusal came up as an alert, all in this order.
  EXPECT_TRUE(shows(run,
                    "scrolled ui::ScrollView from 0 0 to 0 145 to bring button \"LOG IN\" into reach\n"
                    "tapped button \"LOG IN\"\n"
                    "alert up: \"Sign-in problem\""))
      << run.output;
  EXPECT_TRUE(shows(run, "on show: ZarnPostLoginViewController")) << run.output;
  const auto logins = service.requestsTo("/v1/user/login.json");
  // Two log-ins are expected: the wrong password, then the retyped one. ASSERT stops the test here
  // so back() below is never taken on an empty list.
  ASSERT_EQ(logins.size(), 2u);
  // The second body holds the new password and none of the old text, which shows the retyped paste
  // replaced the field instead of adding to it.
  EXPECT_NE(logins.back().body.find("correct"), std::string::npos) << logins.back().body;
  EXPECT_EQ(logins.back().body.find("wrong"), std::string::npos) << logins.back().body;
  EXPECT_NE(logins.back().body.find("username=fan@example.com&"), std::string::npos) << logins.back().body;
}

// The sign-up form filled by Return from field to field, then a date of birth picked.
constexpr const char* kSignUpWithADatePicked =
    "tap SIGN UP\n"
    "wait 1\n"
    "tap First name\n"
    "type Ann\n"
    "return\n"
    "type Fan\n"
    "return\n"
    "type ann@example.com\n"
    "return\n"
    "type secret1\n"
    "return\n"
    "type secret1\n"
    "return\n"
    "tap Month\n"
    "wait 1\n"
    "pick 1990-05-17\n";

// The first run ends on a pick written day/month/year, which the shell refuses. It still shows
// that the earlier picked date was echoed with a time of 00:00.
TEST_F(DeviceShellTest, ADateOfBirthIsPickedForTheSignUp) {
  const ShellRun run = runScript(std::string(kToTheLogInForm) + kSignUpWithADatePicked + "pick 17/05/1990\n");
  EXPECT_EQ(run.status, 1) << "the second pick is not a date\n" << run.output;
  EXPECT_TRUE(shows(run, "picked 1990-05-17 00:00\n")) << run.output;
  EXPECT_TRUE(shows(run, "error: pick takes a date YYYY-MM-DD, a time HH:MM or both")) << run.output;

  // The second run puts the picker away with a touch beside it and signs up, so the picked date is
  // sent to the service.
  const ShellRun signedUp = runScript(std::string(kToTheLogInForm) + kSignUpWithADatePicked +
                                      // A touch beside the picker puts it away.
                                      "tap 160 100\n"
                                      "wait 1\n"
                                      "tap SIGN UP WITH E-MAIL\n"
                                      "wait 1\n"
                                      "quit\n");
  EXPECT_EQ(signedUp.status, 0) << signedUp.output;
  EXPECT_TRUE(shows(signedUp, "on show: ZarnPostLoginViewController")) << signedUp.output;
  // There must be exactly one registration, and its body must carry the picked year of 1990 and
  // not 1980.
  const auto registrations = service.requestsTo("/v1/user/register.json");
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_NE(registrations.front().body.find("1990"), std::string::npos) << registrations.front().body;
  EXPECT_EQ(registrations.front().body.find("1980"), std::string::npos) << registrations.front().body;
}

// The first run drags from the left edge to open the menu, goes to Music Maps, gives a location
// fix, and then taps the callout.
TEST_F(DeviceShellTest, ALocationFixBringsTheMusicMapsPinCalloutAndPopularHereList) {
  const ShellRun run = runScript(
      "wait 1\n"
      "drag 2 240 300 240\n"
      "wait 1\n"
      "tap Music Maps\n"
      "wait 2\n"
      "location 40.7 -74.0\n"
      "wait 2\n"
      "describe\n"
      // The callout's body opens the list.
      "tap 151 198\n"
      "wait 2\n"
      "quit\n",
      Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  // The fix was given without an accuracy, and the echo reports it within 10 m. The longitude
  // -74.0 is echoed as -74.
  EXPECT_TRUE(shows(run, "location: 40.7 -74 within 10 m\n")) << run.output;
  // The map fills a 320 by 416 frame centred on the fix, with exactly one annotation on it.
  EXPECT_TRUE(shows(run, "ui::MapView {{0, 0}, {320, 416}} center=40.7,-74 annotations=1")) << run.output;
  EXPECT_TRUE(shows(run, "ui::DraggablePinAnnotationView")) << run.output;
  EXPECT_TRUE(shows(run, "text=\"Popular Here\"")) << run.output;
  EXPECT_TRUE(shows(run, "text=\"Harbour Lights\"")) << run.output;
  EXPECT_TRUE(shows(run, "tapped 151 198: MapInfoCallout\non show: VideoViewController")) << run.output;

  // The second run refuses location access, which raises an alert, then gives latitude 91, which
  // the shell rejects because it lies beyond the valid range.
  const ShellRun denied = runScript(
      "wait 1\n"
      "drag 2 240 300 240\n"
      "wait 1\n"
      "tap Music Maps\n"
      "wait 2\n"
      "location denied\n"
      "location 91 0\n",
      Home::Returning);
  EXPECT_EQ(denied.status, 1) << "a latitude past the pole is refused\n" << denied.output;
  EXPECT_TRUE(shows(denied, "location: access denied\nalert up: \"Location Services Off\"")) << denied.output;
  EXPECT_TRUE(shows(denied, "error: location takes LATITUDE LONGITUDE [ACCURACY in metres], or denied"))
      << denied.output;
}

// The network drops to none, which raises an alert, and then comes back as wifi. "cable" is not
// one of the accepted kinds, so the script stops there with status 1.
TEST_F(DeviceShellTest, TheNetworkGoesAndComesBackWhileTheApplicationRuns) {
  const ShellRun run = runScript(
      "wait 1\n"
      "network none\n"
      "alert OK\n"
      "network wifi\n"
      "network cable\n",
      Home::Returning);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(shows(run, "network: none\nalert up: \"No Internet Connection\" (tag 200)")) << run.output;
  EXPECT_TRUE(shows(run, "> network wifi\nnetwork: wifi\n> network cable\nerror: network takes none, mobile or wifi"))
      << run.output;
}

// Uses the US home because the live channel is only offered there. A scale of 2 opens the full
// screen, and a scale of 0 is refused.
TEST_F(DeviceShellTest, APinchOnTheLiveChannelOpensItsFullScreen) {
  const ShellRun run = runScript(
      "wait 1\n"
      "open zarn://tv/0\n"
      "wait 3\n"
      "pinch 160 150 2\n"
      "wait 1\n"
      "pinch 160 150 0\n",
      Home::ReturningInTheUS);
  EXPECT_EQ(run.status, 1) << "a scale of 0 is refused\n" << run.output;
  // The echo names both the view under the pinch and the gesture recognizer that took it, followed
  // by the screen that came up.
  EXPECT_TRUE(shows(run,
                    "pinched at 160 150 to 2: ZarnTVControlView, taken by ui::PinchGestureRecognizer\n"
                    "on show: ZarnRotationHelperViewController"))
      << run.output;
}

// The reminder's confirmation comes up once the question it answers is gone. With freed memory
// handed out again at once (as a release build's allocator does) it takes the question's address:
// the shell still reports it, as it knows alerts by identity.
TEST_F(DeviceShellTest, AnAlertInTheFreedPlaceOfTheLastOneIsReportedToo) {
  // The quarantine options are set to 0 so freed memory is handed out again at once. Because
  // runScript replaces any inherited ASAN_OPTIONS with this entry, the child sees only these
  // settings.
  extraEnvironment.push_back(
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=0:"
      "thread_local_quarantine_size_kb=0");
  const ShellRun run = runScript(
      "wait 1\n"
      "open zarn://tv/0\n"
      "wait 3\n"
      "row 0 1\n"
      "wait 1\n"
      "alert Yes\n"
      "alert OK\n"
      "quit\n",
      Home::ReturningInTheUS);
  EXPECT_EQ(run.status, 0) << run.output;
  // Alert buttons are listed with their indexes in brackets, so this line shows the reminder
  // question offered No and Yes.
  EXPECT_TRUE(shows(run, "[0 \"No\", 1 \"Yes\"]\n")) << run.output;
  EXPECT_TRUE(shows(run, "pressed \"Yes\"\nalert up: \"Reminder Created\"")) << run.output;
}

TEST_F(DeviceShellTest, TheLiveChannelsShareSheetShowsItsIconsAndNoBlankTitle) {
  // The icon sheet's title is only room for its icons: a person reads the icons and Cancel.
  const ShellRun run = runScript(
      "wait 1\n"
      "open zarn://tv/0\n"
      "wait 3\n"
      "tap Share\n"
      "wait 1\n"
      "describe\n"
      "alert Cancel\n"
      "quit\n",
      Home::ReturningInTheUS);
  EXPECT_EQ(run.status, 0) << run.output;
  // The sheet line is shared by both checks below. The first needs it directly after the tap's
  // echo; the second needs it in describe's listing, where the line starts with "up:".
  const std::string sheet = "[0 \"Cancel\"] with \"Facebook\", \"Twitter\", \"Mail\", \"Message\", \"Google Plus\"\n";
  EXPECT_TRUE(shows(run, "tapped button \"Share\"\nalert up: \"\" " + sheet)) << run.output;
  EXPECT_TRUE(shows(run, "up: \"\" " + sheet)) << run.output;
  // Each icon is listed as a touchable control with its tag.
  EXPECT_TRUE(shows(run, "touchable: control \"Twitter\" (tag 101)")) << run.output;
}

// The about page is requested from the local service, since --service points the page's setting
// there, so its request count can be checked.
TEST_F(DeviceShellTest, TheInfoPageLoadsThroughTheServiceAndItsMailLinkOpensTheComposer) {
  // --service points the about page's setting at the service, which serves it with its mail link.
  const ShellRun run = runScript(std::string(kToTheSettings) +
                                     "tap Info\n"
                                     "wait 1\n"
                                     "describe\n"
                                     "tap Write to us\n"
                                     "wait 1\n"
                                     "quit\n",
                                 Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(service.requestsTo("/c/about-mobile").size(), 1u);
  // describe shows a link's text and its target. Tapping the link echoes the same target and
  // brings up the mail composer.
  EXPECT_TRUE(shows(run, "link=\"Write to us\"->\"mailto:mobilefeedback@zarn.com\"")) << run.output;
  EXPECT_TRUE(shows(run, "tapped link \"Write to us\" (mailto:mobilefeedback@zarn.com)")) << run.output;
  EXPECT_TRUE(shows(run, "on show: ui::MailComposeViewController")) << run.output;
}

TEST_F(DeviceShellTest, TheDeviceAccountsAreListedAndSetAndGoogleNeedsItsPage) {
  // The first listing shows mail as yes. After "account mail no", the second listing shows mail as
  // no. "fax" is not an account kind, so the script stops with status 1.
  const ShellRun accounts = runScript("account\naccount mail no\naccount\naccount fax yes\n", Home::Returning);
  EXPECT_EQ(accounts.status, 1) << accounts.output;
  EXPECT_TRUE(shows(accounts,
                    "> account\naccount facebook: no\naccount twitter: yes\naccount mail: yes\n"
                    "account messages: yes\n"))
      << accounts.output;
  EXPECT_TRUE(shows(accounts, "> account\naccount facebook: no\naccount twitter: yes\naccount mail: no\n"))
      << accounts.output;
  EXPECT_TRUE(shows(accounts, "error: account takes facebook, twitter, mail or messages, then yes or no"))
      << accounts.output;

  // A google command with no Google sign-in page on show is an error, even as the first command of
  // a script.
  const ShellRun google = runScript("google allow\n", Home::Returning);
  EXPECT_EQ(google.status, 1) << google.output;
  EXPECT_TRUE(shows(google, "error: no Google sign-in page is on show")) << google.output;
}

TEST_F(DeviceShellTest, TheFeedbackWidgetIsClosedByItsCloseButton) {
  const ShellRun run = runScript(std::string(kToTheSettings) +
                                     "tap Feedback & Help\n"
                                     "wait 1\n"
                                     "tap Close\n"
                                     "wait 1\n"
                                     "quit\n",
                                 Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(shows(run, "on show: feedback::WidgetViewController")) << run.output;
  EXPECT_TRUE(shows(run, "tapped button \"Close\"")) << run.output;
  // Close must be followed directly by the settings container coming back into view.
  EXPECT_TRUE(shows(run, "tapped button \"Close\"\non show: SettingsAndInfoContainerViewController")) << run.output;
}

// The slid-out content lies over the menu rows' right part.
TEST_F(DeviceShellTest, OnTheTabletAMenuRowIsTouchedWhereItShowsBesideTheContent) {
  // The tablet device option is added after the standard arguments. The drag row is at y 500 to
  // fit the taller screen.
  extraArguments = {"--device", "pad-768x1024@2"};
  const ShellRun run = runScript(
      "wait 1\n"
      "drag 2 500 400 500\n"
      "wait 1\n"
      "tap Videos\n"
      "wait 1\n"
      "quit\n",
      Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  // The row is reported as section 0, row 1, which shows the touch landed on the visible part of
  // the menu row and not on the content laid over it.
  EXPECT_TRUE(shows(run, "tapped row 0.1 \"Videos\"")) << run.output;
  EXPECT_TRUE(shows(run, "on show: VideoListViewController")) << run.output;
}

// The search button is tapped by its coordinates. Return in the search field reports a key
// labelled Search.
TEST_F(DeviceShellTest, ASearchTermWithoutASuggestionIsSubmittedByTheSearchKey) {
  const ShellRun run = runScript(
      "wait 1\n"
      // The home screen's search button, an image in the navigation bar.
      "tap 304 42\n"
      "wait 1\n"
      "type nobody matches this\n"
      "return\n"
      "wait 1\n"
      "describe\n"
      "quit\n",
      Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(shows(run, "> return\npressed Search\n")) << run.output;
  EXPECT_TRUE(shows(run, "text=\"No results found\"")) << run.output;
}

TEST_F(DeviceShellTest, TheMusicLibraryOptionGivesTheDeviceItsSongsAndAnUnreadableOneStopsTheLaunch) {
  // The library file holds one artist and one title per line, separated by a tab. The line
  // starting with # is a comment.
  const fs::path library = env.home() / "library.txt";
  std::ofstream(library) << "Ana Lark\tHarbour Lights\n"
                            "# a comment line\n"
                            "ana lark\tSalt Hall\n"
                            "Nobody Known\tKitchen Session\n";
  extraArguments = {"--music-library", library.string()};
  // The first run only waits and quits; the check is what the launch sent to the service's artist
  // match.
  ShellRun run = runScript("wait 2\nquit\n", Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  // The matcher read the library the option named and asked for its artists.
  const auto asked = service.requestsTo("/v1/search/artistmatch.json");
  ASSERT_EQ(asked.size(), 1u) << run.output;
  std::vector<std::string> names;
  const ns::Value body = asked[0].jsonBody();
  // Each item of the request's query array carries the artist name under "query".
  for (const auto& item : body["query"]) names.push_back(item["query"]);
  // Of three artist lines, only two names are sent: the lowercase repeat of the first artist adds
  // no name, and the comment line adds nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"Ana Lark", "Nobody Known"}));

  // A path to a file that does not exist makes the shell exit with an error before the application
  // launches, so no "launched:" line is printed.
  extraArguments = {"--music-library", (env.home() / "no-such-library.txt").string()};
  run = runScript("quit\n", Home::Returning);
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(shows(run, "error: cannot read the music library ")) << run.output;
  EXPECT_FALSE(shows(run, "launched:")) << run.output;
}

// In the script text, \" inside quotes stands for a quote mark. So the paste reads a "quoted" word
// with its trailing space kept, and the type keeps both of its spaces.
TEST_F(DeviceShellTest, AQuotedTextKeepsItsSpacesAndATapIsWrittenInQuotesToChooseOne) {
  const ShellRun run = runScript(
      "wait 1\n"
      "tap 304 42\n"
      "wait 1\n"
      "type \" nina \"\n"
      "paste \"a \\\"quoted\\\" word \"\n"
      "tap \"Cancel\" 2\n"
      "tap \"Cancel\" in Videos\n",
      Home::Returning);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(shows(run, "typed \" nina \"\n")) << run.output;
  EXPECT_TRUE(shows(run, "pasted \"a \"quoted\" word \"\n")) << run.output;
  // A number after the quoted text picks one of several matches. Here only one thing shows
  // "Cancel", so asking for the second fails and the script stops before the next tap.
  EXPECT_TRUE(shows(run, "> tap \"Cancel\" 2\nerror: 1 thing that can be touched shows \"Cancel\", not 2\n"))
      << run.output;
  EXPECT_FALSE(shows(run, "> tap \"Cancel\" in Videos")) << "the script stopped at the failing tap";

  // A quote opened and never closed is a parse error of the type command.
  const ShellRun unclosed = runScript("type \"open\n", Home::Returning);
  EXPECT_EQ(unclosed.status, 1) << unclosed.output;
  EXPECT_TRUE(shows(unclosed, "error: type takes a text, or a text in double quotes: the quote is not closed"))
      << unclosed.output;
}

// The Google share makes the application ignore touches for a while. The refusal alert shows up
// during that time, and pressing OK is refused, so the script ends with status 1.
TEST_F(DeviceShellTest, AnAlertPressedWhileTheApplicationIgnoresTouchesSaysSo) {
  // A Google+ share makes the application ignore touches for two seconds: the refusal's alert
  // comes up within them.
  const ShellRun run = runScript(
      "wait 1\n"
      "drag 2 240 300 240\n"
      "wait 1\n"
      "tap Videos\n"
      "wait 1\n"
      "tap Amber Hearts\n"
      "wait 60\n"
      "tap 240 160\n"
      "tap Share\n"
      "tap Google Plus\n"
      "wait 1\n"
      "google deny\n"
      "describe\n"
      "alert OK\n",
      Home::Returning);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(shows(run, "alert up: \"Share Failed\"")) << run.output;
  EXPECT_TRUE(shows(run, "the application ignores touches for now\n")) << run.output;
  EXPECT_TRUE(shows(run, "> alert OK\nerror: the application ignores touches for now: wait, then press \"OK\" again"))
      << run.output;
}

TEST_F(DeviceShellTest, ALongWaitForAReplyEndsAtTheBoundAndSaysWhatItWaitsFor) {
  // A picture of the home screen's carousel answers 20 s late (its download waits up to a minute).
  service.inject("GET", "/images/carousel-1.png", zarn::service::Fault::delayed(std::chrono::seconds(20)));
  const ShellRun run = runScript(
      "wait 1\n"
      "quit\n",
      Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  // The expected note is cut before "reply" so it matches the start of the line. The line itself
  // is then read in full below.
  const std::string waited = "still waiting after 15 s (the most a command waits) for the repl";
  // The note must come directly after the launch line, so it belongs to the first wait command.
  EXPECT_TRUE(shows(run, "launched: YES\n" + waited)) << run.output;
  const auto line = run.output.find(waited);
  ASSERT_NE(line, std::string::npos) << run.output;
  // This takes the text from the note up to the end of its line, which should name the method and
  // path of the late request.
  const std::string said = run.output.substr(line, run.output.find('\n', line) - line);
  EXPECT_NE(said.find(" GET /images/carousel-1.png"), std::string::npos) << said;
  // The next command waits for the rest of it, and says nothing more.
  EXPECT_EQ(run.output.find(waited), run.output.rfind(waited)) << run.output;
}

TEST_F(DeviceShellTest, ARequestThatDoesNotAnswerHoldsTheRepliesAfterItOnlyAsLongAsTheCommandWaits) {
  // Under the manual clock replies are heard in the order their requests were sent. The artist
  // page's ad request, sent before its tweet's, answers 40 s late (it waits up to a minute).
  zarn::service::Fault stalled = zarn::service::Fault::delayed(std::chrono::seconds(40));
  // times is set to 1 on the fault before it is injected for the ad path.
  stalled.times = 1;
  service.inject("GET", "/ad/p/1", stalled);
  const ShellRun run = runScript(
      "wait 1\n"
      "tap Tonight at Nine\n"
      "describe\n"
      "quit\n",
      Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  // The part of the output between the tap's echo and describe's echo is what the tap printed, so
  // the note must appear in that part.
  const auto tapped = run.output.find("> tap Tonight at Nine");
  const auto described = run.output.find("> describe");
  ASSERT_NE(described, std::string::npos) << run.output;
  ASSERT_LT(tapped, described) << run.output;
  const std::string tap = run.output.substr(tapped, described - tapped);
  EXPECT_NE(tap.find("still waiting after 15 s (the most a command waits) for the reply to GET /ad/p/1"),
            std::string::npos)
      << tap;
  // The tweet's reply, held behind it until then, is on show once the command has waited.
  EXPECT_NE(run.output.find("text=\"Tonight: #SaltHall with @miravale", described), std::string::npos) << run.output;
}

}  // namespace

// Through the tutorial to the sign-in landing screen (a fresh home in the US).
const char* const kToTheLandingScreen =
    "tap Next\n"
    "tap Next\n"
    "tap Next\n"
    "tap Get Started\n"
    "wait 1\n";

// The Facebook exchange is given a 404 reply from the without-email-account fixture. The expected
// result is the create-password screen, not a signed-in home.
TEST_F(DeviceShellTest, FacebooksSignInPageIsRefusedLeftOrApprovedAndItsTokenNeverShows) {
  service.replaceFixture("POST", "/v1/user/facebookAuthentication.json",
                         "v1/user/facebookAuthentication/without-email-account.json", 404);
  const ShellRun run = runScript(std::string(kToTheLandingScreen) +
                                 "tap CONNECT WITH FACEBOOK\n"
                                 "wait 1\n"
                                 "facebook deny\n"
                                 "tap CONNECT WITH FACEBOOK\n"
                                 "wait 1\n"
                                 "facebook leave\n"
                                 "tap CONNECT WITH FACEBOOK\n"
                                 "wait 1\n"
                                 "facebook allow without-names\n"
                                 "wait 1\n"
                                 "quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  // Tapping connect hands the sign-in link outside the application. The test matches only the
  // start of that link.
  EXPECT_TRUE(shows(run, "left the app: https://m.facebook.com/dialog/oauth?client_id=")) << run.output;
  EXPECT_TRUE(shows(run, "> facebook deny\nfacebook: sign-in refused; Facebook returns to the app\n")) << run.output;
  EXPECT_TRUE(shows(run, "> facebook leave\nfacebook: the sign-in page left unanswered\n")) << run.output;
  // Only the approval reaches the service, with a token made for the account named.
  const auto exchanges = service.requestsTo("/v1/user/facebookAuthentication.json");
  ASSERT_EQ(exchanges.size(), 1u) << run.output;
  // If the body has no accessToken, the token is empty and the prefix check below fails.
  const std::string token = ns::stringForKey(exchanges[0].jsonBody(), "accessToken").value_or("");
  EXPECT_TRUE(token.starts_with("without-names.EAA")) << token;
  // The account prefix is stripped, and the rest of the token must not appear anywhere in the
  // printed output.
  EXPECT_FALSE(shows(run, token.substr(std::string("without-names.").size()))) << "the token is never printed";
  EXPECT_FALSE(shows(run, "access_token")) << run.output;
  EXPECT_TRUE(shows(run, "on show: ZarnCreatePasswordViewController")) << run.output;
}

TEST_F(DeviceShellTest, FacebookIsAnsweredOnlyWhileItsSignInPageShows) {
  // A facebook command with no sign-in page on show is an error from the first command.
  const ShellRun unasked = runScript("facebook allow\n");
  EXPECT_EQ(unasked.status, 1) << unasked.output;
  EXPECT_TRUE(shows(unasked, "error: no Facebook sign-in page is on show")) << unasked.output;

  // After a deny, the page is gone, so a second answer to it fails.
  const ShellRun answeredTwice = runScript(std::string(kToTheLandingScreen) +
                                           "tap CONNECT WITH FACEBOOK\n"
                                           "wait 1\n"
                                           "facebook deny\n"
                                           "facebook allow\n");
  EXPECT_EQ(answeredTwice.status, 1) << answeredTwice.output;
  EXPECT_TRUE(shows(answeredTwice, "> facebook allow\nerror: no Facebook sign-in page is on show"))
      << answeredTwice.output;

  const ShellRun badAccount = runScript(std::string(kToTheLandingScreen) +
                                        "tap CONNECT WITH FACEBOOK\n"
                                        "wait 1\n"
                                        "facebook allow ../me\n");
  EXPECT_EQ(badAccount.status, 1) << badAccount.output;
  EXPECT_TRUE(shows(badAccount, "error: an account name takes letters, digits and '-' only")) << badAccount.output;
  EXPECT_TRUE(service.requestsTo("/v1/user/facebookAuthentication.json").empty());
}

// After a Facebook sign-in, stored lists what the device keeps: preference keys by name, and
// keychain entries by service and account, without their values.
TEST_F(DeviceShellTest, WhatStaysOnTheDeviceIsListedByNameWithoutItsValues) {
  const ShellRun run = runScript(std::string(kToTheLandingScreen) +
                                 "tap CONNECT WITH FACEBOOK\n"
                                 "wait 1\n"
                                 "facebook allow\n"
                                 "wait 1\n"
                                 "stored\n"
                                 "quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(shows(run, "preference: has_ever_logged_in_before\n")) << run.output;
  EXPECT_TRUE(shows(run, "keychain: com.zarn.client.facebook / accessToken\n")) << run.output;
  EXPECT_FALSE(shows(run, "7c1d2e9a")) << "the service's session token is never printed";
}
