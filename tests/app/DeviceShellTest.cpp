// The built device shell, run as a person would run it: a script against the test's local service.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

  // Runs zarn with a fresh home of its own, on Wi-Fi, the manual clock (unless asked for the real
  // one) and the local service.
  ShellRun runScript(const std::string& script, bool manualClock = true) {
    const fs::path home = env.home() / "device";
    fs::create_directories(home);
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
      "quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("launched: YES"), std::string::npos) << run.output;
  EXPECT_EQ(service.requestsTo("/v2/authentication.json").size(), 1u);
  // A fresh home in the United States: the tutorial comes first.
  EXPECT_NE(run.output.find("on show: ZarnTutorialViewController"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Welcome to Zarn"), std::string::npos) << "describe shows the first panel";
  EXPECT_NE(run.output.find("tapped button \"Next\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("terminated with status 0"), std::string::npos) << run.output;
}

// Past the tutorial of a fresh home, to the video's player.
constexpr char kToTheVideo[] =
    "tap Next\n"
    "tap Next\n"
    "tap Next\n"
    "tap Get Started\n"
    "wait 2\n"
    "open zarn://video/USV111300001\n"
    "wait 1\n";

TEST_F(DeviceShellTest, ATouchOnThePlayerShowsItsControlsAndShareAndAddAreTapped) {
  const ShellRun run = runScript(std::string(kToTheVideo) +
                                 "describe\n"
                                 "tap 240 160\n"
                                 "tap Share\n"
                                 "describe\n"
                                 "alert Cancel\n"
                                 "tap 240 160\n"
                                 "tap Add\n"
                                 "quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("on show: ZarnMoviePlayerController"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("tapped 240 160: MoviePlayerControlView"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("tapped button \"Share\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("tapped button \"Add\""), std::string::npos) << run.output;
}

TEST_F(DeviceShellTest, ALinkHandedToTheSystemIsShownAsLeavingTheApp) {
  const ShellRun run = runScript(std::string(kToTheVideo) +
                                 "tap 240 160\n"
                                 "tap Buy\n"
                                 "quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("left the app: http"), std::string::npos) << run.output;
}

TEST_F(DeviceShellTest, OnTheRealClockARepeatingTimerDoesNotHoldACommand) {
  // While the video plays its controls refresh every second; each command still ends once the
  // replies are in, rather than when the wait's bound runs out.
  const ShellRun run = runScript(std::string(kToTheVideo) +
                                     "describe\n"
                                     "quit\n",
                                 false);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("on show: ZarnMoviePlayerController"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("still waiting"), std::string::npos) << run.output;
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
