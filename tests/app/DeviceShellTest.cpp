// The built device shell, run as a person would run it: a script against the test's local service.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ShellRun {
  int status = -1;
  std::string output;
};

class DeviceShellTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  // The device's home: fresh, or that of a person in France who has signed in before and seen this
  // version (the launch goes straight to the home screen).
  enum class Home { Fresh, Returning };

  fs::path makeHome(Home kind) {
    const fs::path home = env.home() / "device";
    fs::create_directories(home / "Library" / "Preferences");
    if (kind == Home::Returning) {
      std::ofstream(home / "Library" / "Preferences" / "com.zarn.client.plist")
          << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>country_code</key><string>FR</string>
<key>version_number</key><string>)"
          << ns::Bundle::mainBundle().shortVersionString() << R"(</string>
<key>has_ever_logged_in_before</key><true/>
</dict></plist>
)";
    }
    return home;
  }

  // Runs zarn in a home of its own, on Wi-Fi, the manual clock (unless asked for the real one) and
  // the local service.
  ShellRun runScript(const std::string& script, Home kind = Home::Fresh, bool manualClock = true) {
    const fs::path home = makeHome(kind);
    const fs::path scriptFile = env.home() / "script.txt";
    std::ofstream(scriptFile) << script;
    const fs::path outputFile = env.home() / "output.txt";

    std::vector<std::string> arguments = {
        ZARN_SHELL_EXECUTABLE, "--network", "wifi", "--service", zarn::test::LocalService::baseUrl(), "--script",
        scriptFile.string()};
    if (manualClock) arguments.insert(arguments.begin() + 1, "--manual-clock");
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      if (std::string_view(*e).rfind("ZARN_HOME=", 0) != 0) environment.emplace_back(*e);
    }
    environment.push_back("ZARN_HOME=" + home.string());

    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ShellRun run;
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream text;
    text << std::ifstream(outputFile).rdbuf();
    run.output = text.str();
    return run;
  }
};

TEST_F(DeviceShellTest, AScriptRunsTheLaunchToTheTutorialAndQuits) {
  const ShellRun run = runScript(
      "wait 1\n"
      "describe\n"
      "tap Next\n"
      "wait 1\n"
      "memory\n"
      "quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex("memory: [1-9][0-9]* KB resident"))) << run.output;
  EXPECT_NE(run.output.find("launched: YES"), std::string::npos) << run.output;
  EXPECT_EQ(service.requestsTo("/v2/authentication.json").size(), 1u);
  // A fresh home in the United States: the tutorial comes first.
  EXPECT_NE(run.output.find("on show: ZarnTutorialViewController"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Welcome to Zarn"), std::string::npos) << "describe shows the first panel";
  EXPECT_NE(run.output.find("tapped button \"Next\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("terminated with status 0"), std::string::npos) << run.output;
}

// From the home screen to a video's player, past its pre-roll ad.
std::string toTheVideo(const std::string& isrc) {
  return "wait 2\n"
         "open zarn://video/" +
         isrc +
         "\n"
         "wait 50\n";
}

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
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("on show: ZarnMoviePlayerController"), std::string::npos) << run.output;
  // The controls start hidden: a finger's touch on the player brings them.
  EXPECT_EQ(run.output.find("touchable: button \"Share\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("tapped 160 240: MoviePlayerControlView"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("dragged from 300 342 to 300 180: ScrubView"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("text=\"00:16\""), std::string::npos) << "the position the knob shows\n" << run.output;
  EXPECT_NE(run.output.find("tapped button \"Share\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("tapped button \"Add\""), std::string::npos) << run.output;
}

TEST_F(DeviceShellTest, AnAlertsTagAndALinkHandedToTheSystemAreShown) {
  service.replaceFixture("GET", "/v2/authentication.json", "v2/authentication/update-required.json");
  const ShellRun run = runScript(
      "describe\n"
      "alert Update\n"
      "quit\n",
      Home::Returning);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("up: \"Update Required\" (tag 1208090004): \"A new version of Zarn is available"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("> alert Update\npressed \"Update\"\nleft the app: https://zarn.example/update\n"),
            std::string::npos)
      << run.output;
}

TEST_F(DeviceShellTest, OnTheRealClockTheAdCountdownDoesNotHoldACommand) {
  // The pre-roll ad counts down four times a second; each command still ends once the replies are
  // in, so the countdown has barely moved when the person looks.
  const ShellRun run = runScript(
      "open zarn://video/USV111300001\n"
      "describe\n"
      "quit\n",
      Home::Returning, false);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Your video will begin in 4"), std::string::npos) << run.output;
}

TEST_F(DeviceShellTest, AScriptStopsAtItsFirstFailingCommand) {
  const ShellRun run = runScript(
      "tap Nothing Shows This\n"
      "describe\n");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("error: nothing that can be touched shows Nothing Shows This"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("> describe"), std::string::npos) << "the script stopped";
}

}  // namespace
